// The list of pieces a content is made of, as the history stores it: each piece's id as
// the step from the one before, in few bytes, deflated. A version that differs from the
// one before in a few pieces has a list of nearly equal steps, which deflates to little.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using PieceId = std::int64_t;

std::string EncodePieceList(const std::vector<PieceId>& pieces);
// DamagedBytes when the bytes are no such list.
std::vector<PieceId> DecodePieceList(std::string_view stored);
