// What a report may read when its data names files and addresses: zreport's defaults, the
// options that allow more or less, and one log line per refusal.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "LT/text/Utf8.h"
#include "support/ExternalTools.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

TEST(ResourcePolicy, DefaultsOptionsAndOneLogLinePerRefusal) {
  TempDir dir;
  TempDir elsewhere;
  MakeDatabase(std::filesystem::path(ZR_SOURCE_ROOT) / "examples" / "sales.sql", dir.file("sales.db"));
  const std::string png = WhitePng(6, 4);
  WriteFile(dir.file("here.png"), png);
  WriteFile(elsewhere.file("there.png"), png);
  ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
  LoopbackHttpServer server({{"/a.png", {200, png, {}, LoopbackHttpServer::Mode::kAnswer}}});
  const std::string url = server.Url("/a.png");
  const std::string upper = "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/a.png";
  E2eReport(L"Pictures")
      .Band(L"reportbody", 40)
      .Add(L"picture", L"Photo", 10, 0, 40, 40, {{L"picture", L"%URL_FIELD=link"}})
      .Write(dir.file("pictures.xml"));

  struct Case {
    const char* what;
    std::string link;
    std::vector<std::string> options;
    const char* refusal;  // part of the one log line; null when the picture shows
  };
  const std::string there = elsewhere.file("there.png").string();
  const std::vector<Case> cases = {
      {"a file in the current folder", "here.png", {}, nullptr},
      {"a file elsewhere", there, {}, "outside the folders files may come from"},
      {"a file elsewhere, its folder allowed", there, {"--allow-path", elsewhere.path().string()}, nullptr},
      {"a FIFO", "pipe.png", {}, "it is no regular file"},
      {"a loopback address", url, {}, "leads to 127.0.0.1"},
      {"a loopback address in capitals", upper, {}, "leads to 127.0.0.1"},
      {"a loopback address allowed", url, {"--allow-address", "loopback"}, nullptr},
      {"a loopback address allowed by its range", upper, {"--allow-address=127.0.0.0/8"}, nullptr},
      {"an allowed address, offline", url, {"--allow-address", "loopback", "--offline"}, "fetching addresses is off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Five records naming the same source: one read, one log line.
    std::vector<std::string> args = {"render", "pictures.xml", "--data", "sales.db", "--query",
                                     "SELECT " + Quoted(c.link) + " AS link FROM sales LIMIT 5", "-o", "out.pdf"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const HostRun run = RunHost(args, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    if (c.refusal) {
      EXPECT_EQ(Occurrences(run.err, c.refusal), 1u) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
  EXPECT_EQ(server.Requests().size(), 2u);  // only the runs that allowed it fetched, once each

  const HostRun bad = RunHost({"render", "pictures.xml", "--data", "sales.db", "--query", "SELECT 1 AS link", "-o",
                               "out.pdf", "--allow-address", "intranet"},
                              dir.path());
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("\"intranet\" is no address range"), std::string::npos) << bad.err;
}

// A relative "%FILE=" path names a file beside the definition, from whichever folder zreport
// runs: a picture and an HTML document, and the picture the document names beside itself.
// A path that leaves the allowed folders is refused all the same.
TEST(ResourcePolicy, RelativeFilesLieBesideTheDefinition) {
  ZR_REQUIRE_TOOLS("pdfimages", "pdftotext");
  TempDir dir;
  TempDir elsewhere;
  TempDir outside;
  const std::filesystem::path definitions = dir.file("definitions");
  std::filesystem::create_directories(definitions / "docs");
  MakeDatabase(std::filesystem::path(ZR_SOURCE_ROOT) / "examples" / "sales.sql", dir.file("sales.db"));
  WriteFile(definitions / "logo.png", WhitePng(6, 4));
  WriteFile(definitions / "docs" / "dot.png", WhitePng(3, 3));
  WriteFile(definitions / "docs" / "note.html", "<p>Beside the definition</p><img src=\"dot.png\" width=\"30\" height=\"30\">");
  WriteFile(outside.file("secret.png"), WhitePng(5, 5));
  const std::wstring escape = LT::FromUtf8(std::filesystem::relative(outside.file("secret.png"), definitions).string());
  E2eReport(L"Beside")
      .Band(L"reportbody", 200)
      .Add(L"picture", L"Logo", 10, 0, 40, 40, {{L"picture", L"%FILE=logo.png"}})
      .Add(L"picture", L"Secret", 60, 0, 40, 40, {{L"picture", L"%FILE=" + escape}})
      .Add(L"html", L"Note", 10, 50, 400, 140, {{L"data", L"%FILE=docs/note.html"}})
      .Write(definitions / "beside.xml");
  const std::string out = elsewhere.file("out.pdf").string();
  const HostRun run = RunHost({"render", (definitions / "beside.xml").string(), "--data", dir.file("sales.db").string(),
                               "--query", "SELECT 1 AS one", "-o", out},
                              elsewhere.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Occurrences(run.err, "secret.png\" is not read: it is outside the folders files may come from"), 1u) << run.err;
  EXPECT_EQ(Occurrences(run.err, "the HTML"), 0u) << run.err;
  EXPECT_NE(CommandOutput("pdftotext " + ShellQuote(out) + " -").find("Beside the definition"), std::string::npos);
  // The logo and the document's dot; the secret is left out.
  const std::string images = CommandOutput("pdfimages -list " + ShellQuote(out));
  EXPECT_EQ(Occurrences(images, " image "), 2u) << images;
}

}  // namespace
}  // namespace zrtest
