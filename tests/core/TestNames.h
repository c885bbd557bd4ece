// Names for the rows of parameterised tests, made from each row's `intent` text.
#pragma once

#include <cctype>
#include <string>

struct NameByIntent {
    template <class ParamInfo> std::string operator()(const ParamInfo& info) const
    {
        std::string name = info.param.intent;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }
};
