// The mode driver: checks the command line and runs mode e, k or d.
#include "driver/driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/key_word.h"
#include "dialogue/alphabet.h"
#include "dialogue/cipher.h"
#include "dialogue/files.h"
#include "dialogue/findalpha.h"
#include "dialogue/run_end.h"
#include "dialogue/warnings.h"
#include "driver/break_cipher.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "state.h"
#include "text/source.h"

namespace morvane {

namespace {

// The key word of the command line as code page 866 capitals, or empty when it is refused.
std::string command_line_key(std::string_view arg) {
  std::string key;
  if (const std::optional<Key> letters = parse_key_word(arg))
    for (const int k : *letters) key.push_back(static_cast<char>(letter_byte(k)));
  return key;
}

void set_key(const std::string& key) {
  g.key_buf.assign(key.begin(), key.end());
  g.key_len = static_cast<int>(key.size());
}

[[noreturn]] void usage() {
  show_usage();
  end_run(kStatusUsage);
}

// Modes e and k: the alphabet file opened before the run (or, when it could not be, the
// one that mode d saved), then the pass.
void run_cipher(char mode, TextReader& alph) {
  if (!text_is_open(alph)) {
    say_text("Файл не найден. Используется findalpha!\n"_cp);
    read_key();
    if (!text_open_read(alph, kAlphabetFile))
      fail("\nAlphabet file alph_our.txt not found!", errno, kStatusOpen);
    refuse_written(alph, kResultIsAlphabet);
  }
  read_alph(alph);
  if (mode == 'e')
    encode();
  else
    decode();
}

void run_mode(int argc, char** argv) {
  if (argc < 2 || std::strlen(argv[1]) > 1) usage();
  const char mode = argv[1][0];
  const bool cipher_mode = mode == 'e' || mode == 'k';
  if (!cipher_mode && mode != 'd') usage();
  if (argc < (cipher_mode ? 6 : 4)) usage();
  if (cipher_mode) {
    const std::string key = command_line_key(argv[4]);
    if (key.empty()) fail("\nКлючевое слово должно состоять из больших русских букв (А-Я)!"_cp, kStatusUsage);
    set_key(key);
  }
  if (!text_open_read(g.source, argv[2])) fail("\nSource file not found!", errno, kStatusOpen);

  // The files this run writes, checked against every file it reads before any is written.
  g.result_place = write_target(argv[3], Links::follow);
  g.result_file = file_id(g.result_place);
  if (mode == 'd') {
    g.alphabet_file = file_id(kAlphabetFile);
    if (same_place(g.result_place, kAlphabetFile) || g.result_file == g.alphabet_file)
      fail(kResultIsSavedAlphabet, kStatusSameFile);
  }
  refuse_written(g.source, kResultIsSource, kSavedAlphabetIsSource);
  TextReader alph;
  if (cipher_mode) {
    if (text_open_read(alph, argv[5]))
      refuse_written(alph, kResultIsAlphabet);
    else
      refuse_written(file_id(kAlphabetFile), kResultIsAlphabet);  // the alphabet it falls back on
  }

  if (!text_open_write(g.result, argv[3])) fail("\nResult file cannot be created!", errno, kStatusOpen);
  bool utf8 = false;
  g.letter_total += count_letters(g.source, &utf8);
  check_source();
  warn_if_utf8(utf8);
  if (cipher_mode)
    run_cipher(mode, alph);
  else
    break_cipher();
}

// Puts the written files in place when the run ended well, else removes them; then
// completes the console. A failed write turns a clean end into status 52.
int finish(int status) {
  if (status == kStatusOk) status = commit_written(g.late_status);
  discard_written();
  text_close(g.source);
  text_close(g.dict);
  end_terminal_line();
  const int out_error = flush_console();
  if (out_error != 0) {
    report("\nConsole output write error!", out_error);
    if (status == kStatusOk) status = kStatusIo;
  }
  restore_terminal();
  return status;
}

}  // namespace

void show_usage() {
  say_text(
      "\nMORVANE 1.0 - шифр Виженера со смешанным алфавитом\n"
      "Шифрование, декодирование и вскрытие русских текстов в кодировке 866\n"
      "\nСинтаксис:\n"
      "morvane.exe <d|e|k> <source_file> <writeto_file> <key_word> <alph_file>                    \n"
      "\te - Шифрует\n"
      "\td - Расшифровывает\n"
      "\tk - Декодирует                    \n"
      "\t<source_file> - файл с входящими данными                    \n"
      "\t<writeto_file> - файл для сброса результатов                    \n"
      "\t<key_word> - Ключевое слово (для режимов e,k)                    \n"
      "\t<alph_file> - файл с алфавитом\n"
      "                    \n"
      "\n"
      "\tПримечание: Программа работает только с большими\n"
      "\tбуквами русского алфавита\n"_cp);
}

int run(int argc, char** argv) {
  console_init();
  int status = kStatusOk;
  try {
    run_mode(argc, argv);
  } catch (const RunEnd& e) {
    status = e.status;
  }
  return finish(status);
}

}  // namespace morvane
