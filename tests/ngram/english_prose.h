// A passage of English prose written for these tests (not taken from Debian's fortunes,
// on which the English model is measured, nor from the model's training sources).
#pragma once

#include <string_view>

namespace morvane::ngram::test {

inline constexpr std::string_view kEnglishProse =
    "Every autumn the road to the old mill turned into a river of mud. The rain washed "
    "the clay loose, the carts sank to their axles, and the miller drove his flour to "
    "town only in the early morning, while the ground still held a crust of frost. My "
    "brother and I walked there across the birch wood and the wet meadow, where a thick "
    "white mist lay every evening. The miller was a quiet man but a kind one: he always "
    "gave us warm bread and told us how, when he was young, he had sailed on a barge all "
    "the way down to the sea. His wife laughed and said that he made up half of it, yet "
    "she listened closely and put him right whenever he mixed up the names of the towns. "
    "When it began to grow dark we went home along the narrow path, counting the lights "
    "in the windows of the village and trying not to step into the puddles. Our mother "
    "met us on the porch, grumbled about our soaked boots, and then put the kettle on the "
    "table, and until late at night the house smelled of smoke, apples and dried mint. In "
    "winter the river froze, and the mill stood silent, buried in snow up to its roof. "
    "Then the miller mended the wheels, sharpened the millstones and carved wooden toys "
    "for the children next door. In spring, when the ice broke and the water rose above "
    "the old piles, the whole village came down to the bank to watch the floes crash "
    "against the dam.";

}  // namespace morvane::ngram::test
