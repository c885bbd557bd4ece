// How each command words the refusals of the rule that keeps the index reading back as
// the tree shows: one table of texts a command, one look-up for all of them.
#pragma once

#include "tree/PlaceRule.h"

#include <QString>
#include <optional>

struct PlaceRefusalTexts {
    QString pathTaken;
    QString pathHeldByHidden;
    QString parentHasTwin;
    // Only a move can go into its own subtree.
    QString intoOwnSubtree = {};

    // No value for PlaceRefusal::None.
    std::optional<QString> textOf(PlaceRefusal refusal) const
    {
        switch (refusal) {
        case PlaceRefusal::PathTaken:
            return pathTaken;
        case PlaceRefusal::PathHeldByHidden:
            return pathHeldByHidden;
        case PlaceRefusal::ParentHasTwin:
            return parentHasTwin;
        case PlaceRefusal::IntoOwnSubtree:
            return intoOwnSubtree;
        case PlaceRefusal::None:
            break;
        }
        return std::nullopt;
    }
};
