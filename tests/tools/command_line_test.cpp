/*
 * Checks how the words after the program name become a CommandLine, or a refusal with a message.
 * ParseCommandLine fills the command, its operands and its options, and returns false with an
 * error text when the words do not fit the command. ParseKey reads the hexadecimal key by itself
 * and is tested apart from the options.
 */
#include "zmp/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zamp::zmp {
namespace {

// Joins the words with single blanks for failure messages; no words give an empty string.
std::string Join(const std::vector<std::string>& words) {
  std::string s;
  for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

TEST(CommandLine, AcceptsEachCommandWithItsOptionsAnywhere) {
  CommandLine line;
  std::string error;
  // Here -d takes the next word as its value but -f takes none, so "*.PAS" stays an operand.
  ASSERT_TRUE(ParseCommandLine({"x", "A.ZMP", "-d", "out", "*.PAS", "-f"}, line, error)) << error;
  EXPECT_EQ(line.command, Command::kExtract);
  EXPECT_EQ(line.operands, (std::vector<std::string>{"A.ZMP", "*.PAS"}));
  EXPECT_EQ(line.dir, "out");
  EXPECT_TRUE(line.force);

  // The same object is parsed into again, so operands must be replaced, not appended. A value may
  // follow "=" or be the next word, and an empty one is accepted.
  ASSERT_TRUE(ParseCommandLine({"a", "--key=1a2B", "A.ZMP", "f.pas", "--subject", "A | B",
                                "--from", ""},
                               line, error))
      << error;
  EXPECT_EQ(line.command, Command::kAdd);
  EXPECT_EQ(line.key, 0x1A2Bu);
  EXPECT_EQ(line.subject, "A | B");
  EXPECT_EQ(line.from, "");
  EXPECT_EQ(line.operands, (std::vector<std::string>{"A.ZMP", "f.pas"}));
  EXPECT_FALSE(line.title);

  // After "--" even words that look like options are operands.
  ASSERT_TRUE(ParseCommandLine({"a", "A.ZMP", "--", "--title", "-f"}, line, error)) << error;
  EXPECT_EQ(line.operands, (std::vector<std::string>{"A.ZMP", "--title", "-f"}));
  EXPECT_FALSE(line.title);

  ASSERT_TRUE(ParseCommandLine({"pack", "m.txt", "-o", "ZAMP9502.EXE", "--program", "p"}, line, error));
  EXPECT_EQ(line.output, "ZAMP9502.EXE");
  EXPECT_EQ(line.program, "p");
}

TEST(CommandLine, RefusesWrongUsesWithAMessage) {
  // Each row breaks one rule, such as a missing operand or value, a value given to a plain switch,
  // a repeated option, or a key of nine digits.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"q", "A.ZMP"},
      {"l"},
      {"x"},
      {"x", "A.ZMP", "-d"},
      {"x", "A.ZMP", "--key", "1"},      // an option of another command
      {"x", "A.ZMP", "-f=yes"},
      {"a", "A.ZMP"},
      {"a", "A.ZMP", "f", "--key", "123456789"},
      {"a", "A.ZMP", "f", "--key", "12G"},
      {"a", "A.ZMP", "f", "g", "--key", "12"},  // one key for two files
      {"a", "A.ZMP", "f", "--title", "x", "--title", "y"},
      {"d", "A.ZMP"},
      {"pack", "m.txt"},
      {"pack", "m.txt", "n.txt", "-o", "out"},
      {"--version", "extra"},
  };
  for (const auto& args : wrong) {
    // Fresh for each row, so a message cannot be left over from an earlier one.
    CommandLine line;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, line, error)) << "zmp " << Join(args);
    EXPECT_FALSE(error.empty()) << "zmp " << Join(args);
  }
}

// A "0x" or "$" prefix does not count towards the eight digits, but needs at least one digit after
// it.
TEST(CommandLine, KeysAreOneToEightHexDigits) {
  struct Case {
    const char* text;
    bool ok;
    std::uint32_t key;
  } cases[] = {
      {"0", true, 0},           {"AFACF224", true, 0xAFACF224}, {"0xafacf224", true, 0xAFACF224},
      {"$FF", true, 0xFF},      {"", false, 0},                 {"0x", false, 0},
      {"$", false, 0},          {"123456789", false, 0},        {"12 ", false, 0},
      {"-1", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at 7 so that the "0" row proves the key was really stored.
    std::uint32_t key = 7;
    EXPECT_EQ(ParseKey(c.text, key), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(key, c.key) << '"' << c.text << '"';
    }
  }
}

}  // namespace
}  // namespace zamp::zmp
