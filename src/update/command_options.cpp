/*
 * Turns the argument words into a RunMode and a CommandAction in one pass from left to right. The
 * first word that asks for help or the version, or that is refused, ends the pass, so later words
 * are not looked at. Rules that tie options together wait until the pass is over, which lets the
 * options come in any order. The error text is set only with kRefuse, and the mode is complete
 * only with kRun.
 */
#include "update/command_options.h"

#include "util/version.h"

namespace zamp::update {

CommandAction ParseCommandOptions(const std::vector<std::string>& args, RunMode& mode, std::string& error) {
  // Whatever the caller's mode held is dropped, so a collection left from before cannot count as
  // given twice.
  mode = RunMode{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--help" || word == "-h") return CommandAction::kHelp;
    if (word == "--version") return CommandAction::kVersion;
    if (word == "--batch") {
      mode.batch = true;
    } else if (word == "--dry-run") {
      mode.dry_run = true;
    } else if (word == "--collection" || word.rfind("--collection=", 0) == 0) {
      // Both spellings fill the same field, so "--collection A --collection=B" is refused too.
      if (mode.collection) {
        error = "--collection given twice";
        return CommandAction::kRefuse;
      }
      if (word == "--collection") {
        if (i + 1 == args.size()) {
          error = "--collection needs a directory";
          return CommandAction::kRefuse;
        }
        // The next word is taken as the directory whatever it looks like, and stepping i keeps the
        // loop from reading it again as an option.
        mode.collection = args[++i];
      } else {
        // Only the first "=" separates: "--collection=A=B" gives "A=B".
        mode.collection = word.substr(word.find('=') + 1);
      }
      // Catches "--collection=" as well as an empty word after "--collection", so a collection
      // that is set at the end is never empty.
      if (mode.collection->empty()) {
        error = "--collection needs a directory";
        return CommandAction::kRefuse;
      }
    } else if (!word.empty() && word[0] == '-') {
      error = "unknown option \"" + word + "\"";
      return CommandAction::kRefuse;
    } else {
      error = "unexpected argument \"" + word + "\"";
      return CommandAction::kRefuse;
    }
  }
  // A dry run tells its changes in the batch form.
  if (mode.dry_run) mode.batch = true;
  // Tested after dry_run has set batch, so this one condition covers both options.
  if (mode.batch && !mode.collection) {
    // dry_run is asked first because batch is true in both cases; "--dry-run" alone is thus named
    // in the error, not "--batch".
    error = std::string(mode.dry_run ? "--dry-run" : "--batch") + " needs --collection DIR";
    return CommandAction::kRefuse;
  }
  return CommandAction::kRun;
}

// The text is a string literal, so the pointer stays valid and nobody frees it. The exit code 2 it
// names is kUsageExitCode; change them together.
const char* UsageText() {
  return "Usage: zamp9502 [--collection DIR] [--batch | --dry-run]\n"
         "Installs the snippet package appended to ZAMP9502.EXE (in the current\n"
         "directory) into a ZAMP collection: removes the obsolete snippets, adds every\n"
         "package snippet its category archive lacks, and shows NEWFOR.311.\n"
         "\n"
         "Without options it runs full screen and asks where the collection is.\n"
         "\n"
         "  --collection DIR  the collection directory; the question is not asked (a DIR\n"
         "                    that is no directory changes nothing)\n"
         "  --batch           no screen and no keys (no terminal needed): one line per\n"
         "                    change on standard output, fatal messages on standard\n"
         "                    error; needs --collection\n"
         "                      deleted CRC.ZMP 0003.PAS key AFACF224\n"
         "                      added SORTING.ZMP 0002.PAS key 50570002 \"Shell sort\"\n"
         "                      skipped CRC.ZMP 0002.PAS key 10000002 \"CRC-16\" (already present)\n"
         "                      skipped MISC.ZMP (not a collection archive)\n"
         "  --dry-run         the lines of --batch for what the run would delete and add,\n"
         "                    changing nothing (the run works on a copy of the archives it\n"
         "                    would touch, in a temporary folder); needs --collection\n"
         "  --help, --version\n"
         "\n"
         "Exit codes: 0 the run came to its end (also when DIR is no directory),\n"
         "1 a fatal message, 2 a wrong command line.\n";
}

std::string VersionText() { return std::string("zamp9502 ") + util::kVersion + "\n"; }

}  // namespace zamp::update
