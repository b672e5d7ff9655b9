// The breaking sequence of mode d.
#include "driver/break_cipher.h"

#include <cerrno>
#include <string>

#include "dialogue/alphabet.h"
#include "dialogue/answers.h"
#include "dialogue/cipher.h"
#include "dialogue/files.h"
#include "dialogue/findalpha.h"
#include "dialogue/findkeylen.h"
#include "dialogue/findkeyword.h"
#include "dialogue/run_end.h"
#include "dialogue/shift_table.h"
#include "dialogue/tallies.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/data_dir.h"
#include "state.h"

namespace morvane {

namespace {

// Opens the dictionary of the key length. Mode d's own rule: the current folder first,
// then the data folders (platform/data_dir.h). Ends the run when none has it.
void open_dictionary() {
  const std::string name = std::to_string(g.key_len) + ".";
  bool found = text_open_read(g.dict, name);
  const int first_error = errno;
  for (const std::string& dir : data_dirs()) {
    if (!found) found = text_open_read(g.dict, dir + "/" + name);
  }
  if (!found) fail("\nБиблиотека не найдена!"_cp, first_error, kStatusOpen);
  refuse_written(g.dict, kResultIsDictionary, kSavedAlphabetIsDictionary);
}

}  // namespace

void break_cipher() {
  findkeylen();
  g.key_buf.assign(static_cast<std::size_t>(g.key_len), 0);
  build_tallies();
  const char* retry = "\nНужно слово из %d больших русских букв. Введите его:"_cp;
  say_text("\nВы знаете ключевое слово? ('Enter' - Да)"_cp);
  if (read_key() == kEnter) {
    say_text("\nВведите его:"_cp);
    ask_key_word(retry);
  } else {
    open_dictionary();
    say_text("\nБиблиотека подключена успешно.\n"_cp);
    fill_shift_table();
    findkeyword();
  }
  say_text("\nВы знаете смешанный алфавит? ('Enter' - Да)"_cp);
  if (read_key() == kEnter) {
    say_text("\nВведите имя файла содержащего алфавит:"_cp);
    TextReader alph;
    if (text_open_read(alph, ask_word())) {
      refuse_written(alph, kResultIsAlphabet);
      read_alph(alph);
    } else {
      say_text("\nФайл не найден. Будем искать алфавит сами."_cp);
      findalpha();
    }
  } else {
    findalpha();
  }
  decode();
}

}  // namespace morvane
