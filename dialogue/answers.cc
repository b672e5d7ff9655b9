// Reading and checking typed answers.
#include "dialogue/answers.h"

#include "dialogue/run_end.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "state.h"
#include "base/letters.h"

namespace morvane {

namespace {

[[noreturn]] void no_answer() {
  fail("\nВвод закончился, ответа на вопрос нет."_cp, kStatusNoInput);
}

}  // namespace

long long ask_number(long long lo, long long hi, const char* retry) {
  for (;;) {
    const NumberAnswer a = read_number();
    if (a.status == Answer::end) no_answer();
    if (a.status == Answer::ok && a.value >= lo && a.value <= hi) return a.value;
    say_text(retry);
  }
}

void ask_key_word(const char* retry) {
  for (;;) {
    // A word typed on a UTF-8 console comes as UTF-8; the key is code page 866.
    const std::string w = console.out_utf8 ? utf8_to_cp866(ask_word()) : ask_word();
    bool letters = static_cast<int>(w.size()) == g.key_len;
    for (const char c : w) letters = letters && is_letter(static_cast<unsigned char>(c));
    if (letters) {
      g.key_buf.assign(w.begin(), w.end());
      return;
    }
    say(retry, g.key_len);
  }
}

std::string ask_word() {
  auto w = read_word();
  if (!w) no_answer();
  return *w;
}

}  // namespace morvane
