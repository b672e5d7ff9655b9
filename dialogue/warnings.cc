// Warnings on the error stream.
#include "dialogue/warnings.h"

#include <string>

#include "platform/console.h"

namespace morvane {

void warn_if_utf8(bool utf8) {
  if (!utf8) return;
  say_err("%s",
          "\nWarning: the source looks like UTF-8 text, but the program reads code page 866 capitals.\n"
          "Convert it first, for instance with:\n"
          "  iconv -f UTF-8 -t CP866//TRANSLIT < in.txt | LC_ALL=C tr '\\240-\\257\\340-\\357\\360\\361' "
          "'\\200-\\217\\220-\\237\\205\\205' > in866.txt\n");
}

void warn_about_alphabet(const Alphabet& alph, int bytes) {
  const AlphabetFaults f = faults_of(alph, bytes);
  if (!f.any()) return;
  std::string what;
  const auto add = [&](const std::string& part) { what += (what.empty() ? "" : "; ") + part; };
  if (f.bytes == 0) add("it is empty");
  else if (f.bytes < kLetters) add("it has only " + std::to_string(f.bytes) + " bytes");
  if (!f.non_letters.empty()) {
    std::string list;
    for (const int a : f.non_letters) list += (list.empty() ? "" : ", ") + std::to_string(a + 1);
    add(f.non_letters.size() == 1 ? "byte " + list + " is no capital letter" : "bytes " + list + " are no capital letters");
  }
  for (const std::uint8_t b : f.doubled) add(std::string(1, static_cast<char>(b)) + " more than once");
  say_err("\nWarning: the alphabet file is not 32 different letters: %s.\n", what.c_str());
}

}  // namespace morvane
