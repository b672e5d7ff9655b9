// The standard frequencies of the 32 letters in Russian text, the table every letter
// statistic of the analysis weighs counts against.
#pragma once

#include <array>

#include "base/letters.h"

namespace morvane {

// Standard frequencies of А..Я in Russian text, as floats; the four-decimal figures add
// up to exactly 1.0000.
inline constexpr std::array<float, kLetters> freq_table = {
    0.0896f, 0.0197f, 0.0400f, 0.0153f, 0.0280f, 0.0856f, 0.0064f, 0.0193f,  // А Б В Г Д Е Ж З
    0.0739f, 0.0094f, 0.0322f, 0.0358f, 0.0417f, 0.0662f, 0.0940f, 0.0421f,  // И Й К Л М Н О П
    0.0561f, 0.0554f, 0.0611f, 0.0179f, 0.0034f, 0.0093f, 0.0087f, 0.0118f,  // Р С Т У Ф Х Ц Ч
    0.0032f, 0.0048f, 0.0002f, 0.0225f, 0.0125f, 0.0033f, 0.0063f, 0.0243f,  // Ш Щ Ъ Ы Ь Э Ю Я
};
static_assert(freq_table[14] == 0.0940f && freq_table[26] == 0.0002f);  // О the most, Ъ the least

}  // namespace morvane
