// The files a run writes, and the rule that none of them is ever a file the run reads:
// each file the run opens for reading is compared with them, after following links, and
// a clash ends the run with status 50 before anything of the user's is touched.
#pragma once

#include <string>

#include "platform/cp866.h"
#include "platform/textfile.h"

namespace morvane {

// What the run says when it refuses a file it would write over one it reads.
inline const char* const kResultIsSource = "\nФайл результата совпадает с исходным файлом!"_cp;
inline const char* const kResultIsAlphabet = "\nФайл результата совпадает с файлом алфавита!"_cp;
inline const char* const kResultIsDictionary = "\nФайл результата совпадает со словарем!"_cp;
inline const char* const kResultIsSavedAlphabet = "\nФайл результата совпадает с файлом alph_our.txt!"_cp;
inline const char* const kSavedAlphabetIsSource = "\nФайл alph_our.txt совпадает с исходным файлом!"_cp;
inline const char* const kSavedAlphabetIsDictionary = "\nФайл alph_our.txt совпадает со словарем!"_cp;

// Ends the run with status 50 and `as_result` when the file that r reads is the one the
// result replaces, and with `as_alphabet` when it is the alph_our.txt that mode d may
// replace (nullptr: the run does not write alph_our.txt any more).
void refuse_written(const TextReader& r, const char* as_result, const char* as_alphabet = nullptr);

// The same for a file that the run will read but has not opened yet.
void refuse_written(const FileId& id, const char* as_result);

// Puts what the run wrote in place (alph_our.txt, then the result) and returns the
// status: `status` itself, or 52 when one of them could not be written.
int commit_written(int status);

// Removes what the run wrote; every file is left as it was.
void discard_written();

}  // namespace morvane
