// The mode driver: checks the command line and runs mode e, k or d.
#include "driver/driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogue/alphabet.h"
#include "dialogue/cipher.h"
#include "dialogue/findalpha.h"
#include "dialogue/report.h"
#include "driver/break_cipher.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "state.h"
#include "text/source.h"

namespace morvane {

namespace {

// The key word of the command line in code page 866, or empty when it is refused.
std::string command_line_key(std::string_view arg) {
  bool ascii = true;
  for (const char c : arg) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  std::string key = !ascii && is_utf8(arg) ? utf8_to_cp866(arg) : std::string(arg);
  for (const char c : key)
    if (!is_letter(static_cast<unsigned char>(c))) return {};
  return key;
}

void set_key(const std::string& key) {
  g.key_buf.assign(key.begin(), key.end());
  g.key_len = static_cast<int>(key.size());
}

// Modes e and k: the alphabet file, or the one that mode d saved, then the pass.
void run_cipher(char mode, const char* alph_file) {
  TextReader alph;
  if (!text_open_read(alph, alph_file)) {
    say_text("Файл не найден. Используется findalpha!\n"_cp);
    read_key();
    if (!text_open_read(alph, kAlphabetFile))
      fail("\nAlphabet file alph_our.txt not found!", errno, kStatusOpen);
  }
  read_alph(alph);
  if (mode == 'e')
    encode();
  else
    decode();
}

void run_mode(int argc, char** argv) {
  if (argc < 2 || std::strlen(argv[1]) > 1) {
    show_usage();
    end_run(kStatusUsage);
  }
  const char mode = argv[1][0];
  const bool cipher_mode = mode == 'e' || mode == 'k';
  if (argc < (cipher_mode ? 6 : 4)) {
    show_usage();
    end_run(kStatusUsage);
  }
  if (cipher_mode) {
    const std::string key = command_line_key(argv[4]);
    if (key.empty()) fail("\nКлючевое слово должно состоять из больших русских букв (А-Я)!"_cp, kStatusUsage);
    set_key(key);
  }
  if (!text_open_read(g.source, argv[2])) fail("\nSource file not found!", errno, kStatusOpen);
  if (same_file(g.source, argv[3]))
    fail("\nФайл результата совпадает с исходным файлом!"_cp, kStatusSameFile);
  if (cipher_mode && same_file(argv[5], argv[3]))
    fail("\nФайл результата совпадает с файлом алфавита!"_cp, kStatusSameFile);
  if (!text_open_write(g.result, argv[3])) fail("\nResult file cannot be created!", errno, kStatusOpen);
  g.letter_total += count_letters(g.source);
  check_source();
  if (cipher_mode)
    run_cipher(mode, argv[5]);
  else if (mode == 'd')
    break_cipher();
}

// Completes the result file and the console; a failed write turns a clean end into one.
int finish(int status) {
  if (!text_close(g.result) && status == kStatusOk) {
    report("\nResult file write error!", g.result.error);
    status = kStatusIo;
  }
  text_close(g.source);
  text_close(g.dict);
  std::fflush(console.out);
  std::fflush(console.err);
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
