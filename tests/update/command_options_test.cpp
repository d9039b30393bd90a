// The update program's command line: what each form asks for, and what is
// refused before anything is touched.
#include "update/command_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zamp::update {
namespace {

// Runs every row through ParseCommandOptions. Which columns count depends on the action: the error
// text for a refusal, the collection and both flags for a run, and nothing further for help or
// version.
TEST(CommandOptions, EachFormAndItsRefusals) {
  struct Row {
    std::vector<std::string> args;
    CommandAction action;
    // Unset means the option was not given, which a plain run accepts but --batch and --dry-run do
    // not.
    std::optional<std::string> collection;
    // A dry run counts as a batch run too: "--dry-run --collection Z" expects both flags true, in
    // either order of the options.
    bool batch;
    bool dry_run;
    std::string error;  // a part of it
  };
  // Help wins over a missing collection: "--batch -h" gives kHelp, while "--batch" alone is
  // refused.
  const std::vector<Row> rows = {
      {{}, CommandAction::kRun, {}, false, false, ""},
      {{"--help"}, CommandAction::kHelp, {}, false, false, ""},
      {{"--batch", "-h"}, CommandAction::kHelp, {}, false, false, ""},
      {{"--version"}, CommandAction::kVersion, {}, false, false, ""},
      {{"--collection", "/home/alice/zamp"}, CommandAction::kRun, "/home/alice/zamp", false, false, ""},
      {{"--collection=snippets.v3"}, CommandAction::kRun, "snippets.v3", false, false, ""},
      {{"--batch", "--collection", "Z"}, CommandAction::kRun, "Z", true, false, ""},
      {{"--dry-run", "--collection", "Z"}, CommandAction::kRun, "Z", true, true, ""},
      {{"--collection", "Z", "--batch", "--dry-run"}, CommandAction::kRun, "Z", true, true, ""},
      {{"--batch"}, CommandAction::kRefuse, {}, false, false, "--batch needs --collection"},
      {{"--dry-run"}, CommandAction::kRefuse, {}, false, false, "--dry-run needs --collection"},
      {{"--collection"}, CommandAction::kRefuse, {}, false, false, "needs a directory"},
      {{"--collection="}, CommandAction::kRefuse, {}, false, false, "needs a directory"},
      {{"--collection", "A", "--collection", "B"}, CommandAction::kRefuse, {}, false, false, "twice"},
      {{"--bogus"}, CommandAction::kRefuse, {}, false, false, "unknown option \"--bogus\""},
      {{"-x"}, CommandAction::kRefuse, {}, false, false, "unknown option"},
      {{"ZAMP"}, CommandAction::kRefuse, {}, false, false, "unexpected argument \"ZAMP\""},
  };
  for (const Row& row : rows) {
    std::string what;
    for (const std::string& a : row.args) what += a + " ";
    // Made anew for each row, so no flag or collection carries over from the row before.
    RunMode mode;
    std::string error;
    EXPECT_EQ(ParseCommandOptions(row.args, mode, error), row.action) << what;
    if (row.action == CommandAction::kRefuse) {
      // An empty part would be found in any message, so a refusal row must name some text.
      EXPECT_NE(error.find(row.error), std::string::npos) << what << ": " << error;
      continue;
    }
    // For help and version the last columns are only fillers and are not compared.
    if (row.action != CommandAction::kRun) continue;
    EXPECT_EQ(mode.collection, row.collection) << what;
    EXPECT_EQ(mode.batch, row.batch) << what;
    EXPECT_EQ(mode.dry_run, row.dry_run) << what;
  }
}

TEST(CommandOptions, HelpNamesEveryOption) {
  const std::string help = UsageText();
  for (const char* option : {"--collection DIR", "--batch", "--dry-run", "--help", "--version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // rfind from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(VersionText().rfind("zamp9502 ", 0), 0u);
}

}  // namespace
}  // namespace zamp::update
