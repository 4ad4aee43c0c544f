// Where the data folder comes from.

#include "StoreTestKit.h"

#include "platform/store/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

using namespace store_test;

// Sets (or clears, for nullopt) an environment variable for one scope.
class EnvVar {
public:
  // The old value is copied into old_ at once, because setenv may invalidate the pointer that
  // getenv returned. Only the pointer to the name is kept, so the name must outlive this object;
  // the callers here pass string literals.
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // A variable that was unset before is unset again rather than left as an empty string.
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

private:
  const char* name_;
  std::optional<std::string> old_;
};

struct FolderCase {
  const char* name;
  // Relative to the test's temp folder; "<rel>" stands for a relative value.
  std::optional<std::string> cli, dataDir, xdg, home;
  std::string expected; // relative to the temp folder, empty for none
};

TEST(DataFolder, FirstSetSourceWinsAndTheFolderIsMade) {
  const std::vector<FolderCase> cases = {
      {"--data-dir beats everything", "cli", "env", "xdg", "home", "cli"},
      {"OUTPOST_DATA_DIR next", std::nullopt, "env/deeper", "xdg", "home", "env/deeper"},
      {"an empty value counts as unset", "", "", "xdg", "home", "xdg/outpost"},
      {"a relative XDG_DATA_HOME is ignored", std::nullopt, std::nullopt, "<rel>", "home", "home/.local/share/outpost"},
      {"HOME last", std::nullopt, std::nullopt, std::nullopt, "home", "home/.local/share/outpost"},
      {"nothing set means no folder", std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""},
      {"a folder that cannot be made means no folder", "blocker/sub", "env", "xdg", "home", ""},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    // A regular file blocks the path, so "blocker/sub" cannot be made even by root. That case
    // expects no folder at all, although the environment would offer "env": a failed choice does
    // not fall through to the next source.
    WriteFile(root / "blocker", "a file where a folder would go");
    // Unset and empty values pass through untouched, since the cases tell them apart. "env/deeper"
    // becomes an absolute path below root, and "<rel>" a path that stays relative.
    auto place = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
      if (!v || v->empty()) return v;
      return *v == "<rel>" ? "relative/dir" : (root / *v).string();
    };
    // All three variables are set or cleared in each case, so nothing from the real environment
    // can decide the result.
    EnvVar dataDir("OUTPOST_DATA_DIR", place(c.dataDir));
    EnvVar xdg("XDG_DATA_HOME", place(c.xdg));
    EnvVar home("HOME", place(c.home));
    const auto cli = place(c.cli);

    LogCapture log;
    const fs::path got = engine::ResolveDataFolder(cli ? std::optional<fs::path>(*cli) : std::nullopt);
    if (c.expected.empty()) {
      EXPECT_TRUE(got.empty()) << got;
      EXPECT_EQ(log.Problems(), 1) << log.Text();
      continue;
    }
    EXPECT_EQ(got, root / c.expected);
    EXPECT_TRUE(fs::is_directory(got));
    EXPECT_EQ(log.Problems(), 0) << log.Text();
  }
}

} // namespace
