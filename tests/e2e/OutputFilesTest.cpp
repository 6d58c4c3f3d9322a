// What the program does to the file named by -o: it replaces regular files only, keeps their
// permissions and the links that lead to them, writes "-" to standard output, leaves no
// temporary file when a signal ends it, and writes text files without a trailing 0 byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "HostProcess.h"
#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

namespace fs = std::filesystem;

const std::string kQuery = "SELECT region, item, amount FROM sales";

std::string Example(const std::string& name) { return (fs::path(ZR_SOURCE_ROOT) / "examples" / name).string(); }

// Uses lstat, so a link reports itself and not its target. The result holds the file type as well
// as the permissions, hence the 07777 masks in the tests. A missing entry gives 0, which no
// existing file has, as its type bits are set.
mode_t ModeOf(const fs::path& path) {
  struct stat entry {};
  return lstat(path.c_str(), &entry) == 0 ? entry.st_mode : 0;
}

// The files a run left in the folder under a hidden name (its temporary outputs).
std::vector<std::string> HiddenFiles(const fs::path& folder) {
  std::vector<std::string> hidden;
  // The iterator leaves out the entries for the folder itself and its parent, so a leading dot
  // means a real file.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') hidden.push_back(name);
  }
  return hidden;
}

// bind creates the entry in the file system and it stays after close, so no process has to listen.
// The path must be shorter than sun_path; the last byte stays 0 as the end of the string.
void MakeSocket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  close(fd);
}

class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override { MakeDatabase(Example("sales.sql"), dir.file("sales.db")); }

  // A render of the example report that must succeed; what the program wrote to stdout.
  std::string Render(const std::string& output, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"render", Example("sales.xml"), "--data", "sqlite://sales.db", "--query", kQuery,
                                     "-o", output};
    args.insert(args.end(), extra.begin(), extra.end());
    // Both streams are read from files in the folder, and only after Wait, when the program has
    // finished writing them.
    HostProcess run(args, dir.path());
    const int status = run.Wait();
    const std::string err = ReadFile(dir.file("stderr"));
    EXPECT_EQ(status, 0) << err;
    // Sanitizer builds: a run of the program ends without a leak report of the libraries it uses.
    EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err;
    return ReadFile(dir.file("stdout"));
  }
  void ExpectExamplePdf(const fs::path& file) {
    ZR_REQUIRE_TOOLS("pdfinfo");
    EXPECT_EQ(ReportField(CommandOutput("pdfinfo " + ShellQuote(file.string()) + " 2>&1"), "Pages:"), "2") << file;
  }

  TempDir dir;
};

TEST_F(OutputFiles, RefusesTargetsThatAreNotRegularFilesAndLeavesThemAsTheyWere) {
  // A plain open of a FIFO for writing blocks until a reader comes, and none does here, so the
  // target's type has to be known before it is opened.
  ASSERT_EQ(mkfifo(dir.file("fifo.pdf").c_str(), 0644), 0);
  MakeSocket(dir.file("socket.pdf"));
  // Link targets are relative to the folder of the link. Nothing creates missing.pdf, so its
  // absence at the end shows that the program did not write through the link.
  fs::create_symlink("missing.pdf", dir.file("dangling.pdf"));
  fs::create_symlink("fifo.pdf", dir.file("to-fifo.pdf"));
  fs::create_directory(dir.file("folder.pdf"));
  fs::create_directory_symlink("folder.pdf", dir.file("to-folder.pdf"));
  const struct {
    const char* target;
    const char* says;
  } cases[] = {
      {"fifo.pdf", "it is a FIFO"},
      {"socket.pdf", "it is a socket"},
      {"dangling.pdf", "it is a symbolic link to a file that does not exist"},
      {"to-fifo.pdf", "it links to a FIFO"},
      {"to-folder.pdf", "it links to a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const mode_t before = ModeOf(dir.file(c.target));
    HostProcess run({"render", Example("sales.xml"), "--data", "sqlite://sales.db", "--query", kQuery, "-o", c.target},
                    dir.path());
    EXPECT_EQ(run.Wait(), 1);
    const std::string err = ReadFile(dir.file("stderr"));
    // For the first case the log must hold "cannot write fifo.pdf: it is a FIFO", with the target
    // named as it was given to -o.
    EXPECT_NE(err.find(std::string("cannot write ") + c.target + ": " + c.says), std::string::npos) << err;
    EXPECT_EQ(ModeOf(dir.file(c.target)), before);
    EXPECT_TRUE(HiddenFiles(dir.path()).empty());
  }
  EXPECT_FALSE(fs::exists(dir.file("missing.pdf")));
}

TEST_F(OutputFiles, ReplacedFilesKeepTheirModeAndTheLinksThatLeadToThem) {
  WriteFile(dir.file("private.pdf"), "old");
  // 0600 and 0640 both differ from the 0644 a new file gets under the common umask 022, so a
  // replacement that does not take over the old mode shows.
  fs::permissions(dir.file("private.pdf"), fs::perms(0600));
  WriteFile(dir.file("shared.pdf"), "old");
  fs::permissions(dir.file("shared.pdf"), fs::perms(0640));
  fs::create_symlink("shared.pdf", dir.file("link.pdf"));
  // The mask can be read only by setting it, so the second call puts it back at once. It is needed
  // for the mode expected of new.pdf: 0666 with a mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);

  for (const char* target : {"private.pdf", "link.pdf", "new.pdf"}) Render(target);
  EXPECT_EQ(ModeOf(dir.file("private.pdf")) & 07777, 0600u);
  // Renaming a finished file onto the link's own name would turn the link into a regular file and
  // leave shared.pdf with its old content.
  EXPECT_TRUE(S_ISLNK(ModeOf(dir.file("link.pdf"))));
  EXPECT_EQ(ModeOf(dir.file("shared.pdf")) & 07777, 0640u);
  EXPECT_EQ(ModeOf(dir.file("new.pdf")) & 07777, 0666u & ~mask);
  for (const char* file : {"private.pdf", "shared.pdf", "new.pdf"}) ExpectExamplePdf(dir.file(file));
  EXPECT_TRUE(HiddenFiles(dir.path()).empty());
}

TEST_F(OutputFiles, DashWritesTheDocumentToStandardOutputAndTheSummaryBesideIt) {
  // The name "-" has no extension to tell the format, so the option names it.
  const std::string out = Render("-", {"--format", "pdf"});
  EXPECT_EQ(out.rfind("%PDF-", 0), 0u) << out.substr(0, 40);
  WriteFile(dir.file("captured.pdf"), out);
  ExpectExamplePdf(dir.file("captured.pdf"));
  // The byte count in the summary must equal what was captured, so nothing but the document went
  // to standard output.
  EXPECT_NE(ReadFile(dir.file("stderr")).find("-: pdf, pages 1-2 of 2, " + std::to_string(out.size()) + " bytes"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir.file("-")));
}

TEST_F(OutputFiles, TextFilesEndAtTheirLastCharacter) {
  const struct {
    const char* file;
    const char* format;
    const char* ending;
  } cases[] = {{"page.html", "html", ">\n"}, {"page.zps", "script", "\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Render(c.file, {"--format", c.format});
    const std::string bytes = ReadFile(dir.file(c.file));
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    // The min keeps the start from wrapping below zero when the file has fewer than 40 bytes.
    EXPECT_TRUE(bytes.ends_with(c.ending)) << bytes.substr(bytes.size() - std::min<size_t>(bytes.size(), 40));
  }
}

// A run long enough to be caught in the middle: ten thousand records.
class InterruptedRun : public OutputFiles {
 protected:
  // Takes the place of the base SetUp: the table has the same name and columns as the query reads,
  // so the example report runs on it unchanged. The integer division i / 2000 gives the regions R0
  // to R5.
  void SetUp() override {
    WriteFile(dir.file("big.sql"),
              "CREATE TABLE sales AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
              "SELECT 'R' || (i / 2000) AS region, 'item' || i AS item, i AS amount FROM n;\n");
    MakeDatabase(dir.file("big.sql"), dir.file("sales.db"));
  }
  std::vector<std::string> Args() const {
    return {"render", Example("sales.xml"), "--data", "sqlite://sales.db", "--query", kQuery, "-o", "big.pdf"};
  }
  // Waits until the run has made its temporary file.
  bool TemporaryFileAppears() const {
    // Looks every 2 ms, up to 10000 times, so it gives up after at least 20 seconds. Any hidden
    // file counts, so the folder must hold none when a run starts.
    for (int i = 0; i < 10000; ++i) {
      if (!HiddenFiles(dir.path()).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
};

TEST_F(InterruptedRun, ASignalLeavesNoTemporaryFile) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    HostProcess run(Args(), dir.path());
    ASSERT_TRUE(TemporaryFileAppears());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // past the handlers' setting up
    run.Signal(signal);
    // The signal's number is added to 128, as shells do: 130 for SIGINT, 143 for SIGTERM, 129 for
    // SIGHUP.
    EXPECT_EQ(run.Wait(), 128 + signal);
    // The next signal's round depends on this too: a file left here would make
    // TemporaryFileAppears return before the new run has made its own.
    EXPECT_TRUE(HiddenFiles(dir.path()).empty());
    // Also shows that the signal came in time, since a run that had finished would have left
    // big.pdf.
    EXPECT_FALSE(fs::exists(dir.file("big.pdf")));
  }
}

TEST_F(InterruptedRun, TheFileSizeLimitLeavesNoTemporaryFile) {
  // The system itself raises SIGXFSZ when a write passes the limit, so unlike the test above this
  // one needs no waiting for the right moment.
  HostProcess run(Args(), dir.path(), 16384);
  EXPECT_EQ(run.Wait(), 128 + SIGXFSZ) << ReadFile(dir.file("stderr"));
  EXPECT_TRUE(HiddenFiles(dir.path()).empty());
  EXPECT_FALSE(fs::exists(dir.file("big.pdf")));
}

}  // namespace
}  // namespace zrtest
