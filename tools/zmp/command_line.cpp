/*
 * Turns the words of a command line into a CommandLine, or into one error text for the caller to
 * show, and holds the usage text. ParseCommandLine looks up the command, then sorts the other
 * words into operands and options with the help of a table that ties options to commands.
 * SetOption stores one option at a time, and CheckOperands judges the whole once the last word is
 * read. Parsing stops at the first error.
 */
#include "zmp/command_line.h"

#include <cstddef>
#include <utility>

namespace zamp::zmp {
namespace {

// Several words may lead to one command, as --help and -h do.
struct CommandName {
  const char* word;
  Command command;
};
// Only the first word is looked up here, and it must match in full: "zmp --help" asks for help,
// while "zmp l --help" is an unknown option of l.
constexpr CommandName kCommands[] = {
    {"l", Command::kList},   {"t", Command::kTest},    {"x", Command::kExtract},
    {"p", Command::kPrint},  {"a", Command::kAdd},     {"d", Command::kDelete},
    {"pack", Command::kPack}, {"--help", Command::kHelp}, {"-h", Command::kHelp},
    {"--version", Command::kVersion}, {"v", Command::kView},   {"find", Command::kFind},
};

// The options each command takes. Flags have no value.
enum class Option : std::uint8_t {
  // kForce and kCrlf are the flags. ParseCommandLine tests for these two by name, so a new flag
  // has to be added to that test, or it will swallow the next word as its value.
  kDir, kForce, kCrlf, kKey, kCategory, kSubject, kFrom, kTitle, kAs, kOutput, kProgram, kText
};
// One row allows one option for one command; an option word without a row for the command given is
// refused.
struct OptionName {
  const char* word;
  Option option;
  Command command;
};
// --key, --subject and --from have a row for a and another for find. Both rows lead to the same
// field of the CommandLine, which the command then uses in its own way.
constexpr OptionName kOptions[] = {
    {"-d", Option::kDir, Command::kExtract},        {"-f", Option::kForce, Command::kExtract},
    {"--key", Option::kKey, Command::kAdd},         {"--category", Option::kCategory, Command::kAdd},
    {"--subject", Option::kSubject, Command::kAdd}, {"--from", Option::kFrom, Command::kAdd},
    {"--title", Option::kTitle, Command::kAdd},     {"--as", Option::kAs, Command::kAdd},
    {"--crlf", Option::kCrlf, Command::kAdd},
    {"-o", Option::kOutput, Command::kPack},
    {"--program", Option::kProgram, Command::kPack},
    {"--key", Option::kKey, Command::kFind},        {"--subject", Option::kSubject, Command::kFind},
    {"--from", Option::kFrom, Command::kFind},      {"--text", Option::kText, Command::kFind},
};

// The digit's value from 0 to 15, or -1 for a character that is no hexadecimal digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Stores one option in the line, or returns false with the error set. An option with a value may
// be given once; a flag may be repeated, since setting it again changes nothing.
bool SetOption(Option option, std::string value, CommandLine& line, std::string& error) {
  // Tests whether the slot is filled, not whether its text is empty, so "--title=" counts as given
  // and a second --title is refused. It moves the value away and can serve only one slot in a
  // call.
  auto once = [&](std::optional<std::string>& slot, const char* name) {
    if (slot) {
      error = std::string(name) + " given twice";
      return false;
    }
    slot = std::move(value);
    return true;
  };
  switch (option) {
    case Option::kDir:
      // The directory is a plain string whose emptiness means "not given". That is why an empty
      // value is refused below: it would look like no -d at all.
      if (!line.dir.empty()) {
        error = "-d given twice";
        return false;
      }
      if (value.empty()) {
        error = "-d needs a directory";
        return false;
      }
      line.dir = std::move(value);
      return true;
    case Option::kForce:
      line.force = true;
      return true;
    case Option::kCrlf:
      line.crlf = true;
      return true;
    case Option::kKey: {
      std::uint32_t key = 0;
      // Tested before the value is parsed, so a second --key is reported as a repeat even when its
      // digits are wrong as well.
      if (line.key) {
        error = "--key given twice";
        return false;
      }
      if (!ParseKey(value, key)) {
        error = "--key needs 1 to 8 hexadecimal digits, not \"" + value + "\"";
        return false;
      }
      line.key = key;
      return true;
    }
    case Option::kCategory: return once(line.category, "--category");
    case Option::kSubject: return once(line.subject, "--subject");
    case Option::kFrom: return once(line.from, "--from");
    case Option::kTitle: return once(line.title, "--title");
    case Option::kAs: return once(line.as, "--as");
    case Option::kOutput: return once(line.output, "-o");
    case Option::kProgram: return once(line.program, "--program");
    case Option::kText: return once(line.text, "--text");
  }
  // Each option returns from its own case; only a value outside the enumeration would come here.
  return false;
}

// Runs after the last word, because a limit may depend on an option that stands before, between or
// after the operands. RunAdd and RunDelete rely on it: they take operand 0 as the archive without
// testing the count.
bool CheckOperands(const CommandLine& line, std::string& error) {
  const std::size_t n = line.operands.size();
  switch (line.command) {
    case Command::kHelp:
    case Command::kVersion:
      if (n == 0) return true;
      error = "unexpected argument \"" + line.operands[0] + "\"";
      return false;
    case Command::kList:
    case Command::kTest:
      if (n >= 1) return true;
      error = "name at least one archive";
      return false;
    case Command::kExtract:
    case Command::kPrint:
      if (n >= 1) return true;
      error = "name the archive";
      return false;
    case Command::kView:
      if (n >= 1) return true;
      error = "name the file or the archive to view";
      return false;
    case Command::kAdd:
      if (n < 2) {
        error = "name the archive and at least one file";
        return false;
      }
      // The count includes the archive, so more than 2 operands means at least two files: "a
      // CRC.ZMP A.PAS" has 2, a second file makes it 3.
      if (line.key && n > 2) {
        error = "--key names the key of one file; give it with a single file";
        return false;
      }
      // Several files under one member name would replace one another, and only the last would be
      // stored.
      if (line.as && n > 2) {
        error = "--as names the member of one file; give it with a single file";
        return false;
      }
      return true;
    case Command::kDelete:
      if (n >= 2) return true;
      error = "name the archive and at least one mask of members to delete";
      return false;
    case Command::kFind:
      // The number of operands is not tested, since find has a default place to search; what it
      // cannot do without is something to look for.
      if (!line.key && !line.subject && !line.from && !line.text) {
        error = "find needs at least one of --key, --subject, --from and --text";
        return false;
      }
      for (const auto* text : {&line.subject, &line.from, &line.text}) {
        // An option left out passes. One given as empty, as in "--subject=", is refused: an empty
        // text is part of every string and would narrow nothing.
        if (*text && (*text)->empty()) {
          error = "find needs a text to look for, not an empty one";
          return false;
        }
      }
      return true;
    case Command::kPack:
      if (n != 1) {
        error = "name exactly one manifest";
        return false;
      }
      if (!line.output) {
        error = "name the program to write with -o";
        return false;
      }
      return true;
  }
  return false;
}

}  // namespace

// Reads a key of 1 to 8 hexadecimal digits, plain or after 0x, 0X or $. The key is written only on
// success, so a caller's value survives a wrong text.
bool ParseKey(const std::string& text, std::uint32_t& key) {
  std::size_t i = 0;
  // At least one character must follow the prefix. "0x" alone is therefore read as plain digits
  // and fails at the x, while "$" alone is refused by the length test below.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    i = 2;
  } else if (!text.empty() && text[0] == '$') {
    i = 1;
  }
  // Eight digits of 4 bits fill the 32-bit value, so the shift below never pushes a digit out.
  // Leading zeros count too: "000000001" is refused.
  if (i == text.size() || text.size() - i > 8) return false;
  std::uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return false;
    // For "1F" the value is 1 after the first digit, then 1 * 16 + 15 = 31.
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  key = value;
  return true;
}

// Expects the command as the first word, without the program's own name. After false the line may
// be partly filled and only the error is of use.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
  line = CommandLine{};
  if (args.empty()) {
    error = "no command given";
    return false;
  }
  bool known = false;
  for (const CommandName& c : kCommands) {
    if (args[0] == c.word) {
      line.command = c.command;
      known = true;
    }
  }
  if (!known) {
    error = "unknown command \"" + args[0] + "\"";
    return false;
  }
  bool options_ended = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    // A lone "-" is too short for an option and becomes an operand, the name of a standard stream.
    // Operands and options may be mixed in any order.
    if (options_ended || word.size() < 2 || word[0] != '-') {
      line.operands.push_back(word);
      continue;
    }
    // Only the first "--" is dropped. Words after it are operands whatever they begin with, so a
    // file named -x can be given, and a second "--" is an operand as well.
    if (word == "--") {
      options_ended = true;
      continue;
    }
    // Only the first "=" splits the word: "--title=A=B" gives the name --title and the value A=B.
    // Without one, eq is npos and substr takes the whole word as the name.
    const std::size_t eq = word.find('=');
    const std::string name = word.substr(0, eq);
    const OptionName* found = nullptr;
    for (const OptionName& o : kOptions) {
      // The word alone is not enough: "-f" is known to x but refused for a.
      if (name == o.word && o.command == line.command) found = &o;
    }
    if (found == nullptr) {
      error = "unknown option \"" + name + "\" for this command";
      return false;
    }
    std::string value;
    // A flag leaves the next word alone, so in "x CRC.ZMP -f *.PAS" the mask stays an operand.
    if (found->option == Option::kForce || found->option == Option::kCrlf) {
      if (eq != std::string::npos) {
        error = name + " takes no value";
        return false;
      }
    } else if (eq != std::string::npos) {
      value = word.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next word is taken as it is, even when it begins with "-". This lets "-o -" name
      // standard output, but also makes "--title --crlf" a title of "--crlf". The increment keeps
      // the loop from reading the value again as an operand.
      value = args[++i];
    } else {
      error = name + " needs a value";
      return false;
    }
    if (!SetOption(found->option, std::move(value), line, error)) return false;
  }
  return CheckOperands(line, error);
}

// One string literal, valid as long as the program runs and not to be freed. It is written by
// hand, not built from the tables, so a change to kCommands, kOptions or a command's defaults has
// to be made here too.
const char* UsageText() {
  return "Usage: zmp COMMAND ARGUMENTS...\n"
         "Keeps ZAMP snippet archives (*.ZMP) and builds update packages.\n"
         "\n"
         "Commands:\n"
         "  l ARCHIVE...            list the members of each archive, the title and count\n"
         "  t ARCHIVE...            test every header checksum and every member's CRC\n"
         "  x ARCHIVE [-d DIR] [-f] [MASK...]\n"
         "                          extract members into DIR (default: the current\n"
         "                          directory) under their plain file names; an existing\n"
         "                          file is kept unless -f is given\n"
         "  p ARCHIVE [MASK...]     print members to standard output, byte for byte\n"
         "  a ARCHIVE FILE... [--key K] [--category NAME] [--subject TEXT]\n"
         "        [--from TEXT] [--title TEXT] [--crlf]\n"
         "                          add files as members, all in one rewrite (a member\n"
         "                          of the same name is replaced; when one file fails,\n"
         "                          none is added); a new archive is created with the title;\n"
         "                          the key defaults to the CRC-32 of the bytes stored,\n"
         "                          the category to the archive's own file name; --crlf\n"
         "                          stores each file as a DOS text (LF line ends become\n"
         "                          CR LF, a Ctrl-Z ends the text)\n"
         "  a ARCHIVE FILE --as NAME [options as above]\n"
         "                          add one file as the member NAME, a DOS name (at most\n"
         "                          8 characters, a 3-character extension), for a file\n"
         "                          whose own name is none (all-bytes.bin)\n"
         "  d ARCHIVE MASK...       delete the members that match; an archive left\n"
         "                          without members is removed\n"
         "  pack MANIFEST -o OUT [--program PATH]\n"
         "                          build the package of the snippets MANIFEST lists and\n"
         "                          write OUT: the update program PATH (default: zamp9502\n"
         "                          beside zmp) with the package appended; -o - writes it\n"
         "                          to standard output (not to a terminal)\n"
         "  v FILE                  view a text file full screen (Esc ends); a file whose\n"
         "                          first 128 KiB hold an LF and no CR is a Unix text,\n"
         "                          whose lines end at LF; others end their lines at CR\n"
         "                          (the LF of CR LF dropped), as DOS texts do\n"
         "  v ARCHIVE [MASK...]     view the member that matches full screen, titled with\n"
         "                          its subject; with several, pick one from a list\n"
         "                          (Enter views it, Esc ends)\n"
         "  find [DIR | ARCHIVE...] [--key K] [--subject TEXT] [--from TEXT]\n"
         "        [--text WORD]\n"
         "                          the members of a collection (every *.ZMP file of DIR;\n"
         "                          default $ZAMP, else the current directory) or of\n"
         "                          the archives named, whose key is K, whose subject or\n"
         "                          author holds TEXT, whose text holds WORD (ignoring\n"
         "                          case; all given must hold): one line each, archive,\n"
         "                          member, key, subject and author separated by tabs;\n"
         "                          exit 0 when one matched, 1 when none did;\n"
         "                          zmp v ARCHIVE MEMBER shows one\n"
         "  --help, --version\n"
         "\n"
         "l, t, x and p also read the package an update program carries (ZAMP9502.EXE).\n"
         "An archive (of l, t, x, p) or a MANIFEST named \"-\" is read from standard\n"
         "input. The viewer uses 50 rows (43) where the terminal has them; Ctrl-Z\n"
         "suspends it (fg brings it back), except in the pick list, where it moves down.\n"
         "\n"
         "Masks are DOS wildcards: ? is one character, * the rest of the name or the\n"
         "extension (*.PAS, 00??.*); no mask selects every member.\n"
         "\n"
         "Manifest: one snippet a line, fields separated by \"|\":\n"
         "  FILE | CATEGORY | SUBJECT | FROM | KEY\n"
         "FILE relative to the manifest's folder; CATEGORY the category archive\n"
         "(CRC.ZMP; .ZMP is added when missing); SUBJECT, FROM and KEY may be left\n"
         "out (KEY: hexadecimal, default the CRC-32 of the file). \"title = TEXT\"\n"
         "sets the package title; \"crlf = yes\" stores the snippets of the lines after\n"
         "it as DOS texts (as --crlf does; \"crlf = no\" ends that); \"#\" starts a\n"
         "comment line. Every wrong line is reported.\n"
         "\n"
         "Exit codes: 0 success, 1 a damaged archive, a failed member or file, or a\n"
         "failed write to standard output, 2 a wrong command line or manifest.\n"
         "find: 0 something matched, 1 nothing did (damaged members are reported on\n"
         "standard error, the search goes on).\n";
}

}  // namespace zamp::zmp
