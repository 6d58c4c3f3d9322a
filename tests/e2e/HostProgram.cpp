/*
 * Runs the host program to its end through the shell and gathers its status, output and error text
 * for the end-to-end tests. A successful render to a PDF file is also put through qpdf, so such
 * tests check the document without asking. The database helpers build their files with the same
 * program, and the remaining functions supply test data and paths.
 */
#include "HostProgram.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {

namespace {

// The PDF file a render command writes; empty for anything else.
std::filesystem::path PdfOutputOf(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "render") return {};
  std::string output;
  std::string format;
  // Stopping one short of the end ignores an option without a value. A repeated option keeps its
  // last value.
  for (size_t i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "-o" || args[i] == "--output") output = args[i + 1];
    if (args[i] == "-f" || args[i] == "--format") format = args[i + 1];
  }
  if (output == "-") return {};  // the document went to standard output
  // An explicit format outranks the extension: "-o out.pdf -f png" gives no path, while "-o
  // out.bin -f pdf" gives out.bin.
  const bool pdf = format.empty() ? std::filesystem::path(output).extension() == ".pdf" : format == "pdf";
  return pdf ? std::filesystem::path(output) : std::filesystem::path();
}

}  // namespace

void ExpectValidPdf(const std::filesystem::path& file) {
  ZR_REQUIRE_TOOLS("qpdf");
  int status = -1;
  const std::string check = CommandOutput("qpdf --check " + ShellQuote(file.string()) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << check;  // 3 for warnings
  EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
  EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
}

HostRun RunHost(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  // No leak suppressions: the program releases fontconfig at exit, so a leak report in a
  // sanitizer build is one of ours.
  std::string line = "cd " + ShellQuote(folder.string()) + " && " + ShellQuote(ZR_HOST_PROGRAM);
  for (const std::string& arg : args) line += " " + ShellQuote(arg);
  const std::filesystem::path errFile = folder / ".zreport-stderr";
  // Both redirections belong to the program, not to the cd before it. Reading from /dev/null gives
  // it end of file at once instead of the test runner's input.
  line += " 2>" + ShellQuote(errFile.string()) + " </dev/null";
  HostRun run;
  run.out = CommandOutput(line, &run.status);
  run.err = ReadFile(errFile);
  std::filesystem::remove(errFile);
  if (const std::filesystem::path pdf = PdfOutputOf(args); run.status == 0 && !pdf.empty()) {
    SCOPED_TRACE("qpdf --check of " + pdf.string());
    // An absolute output path replaces `folder` here, so both forms name the right file.
    ExpectValidPdf(folder / pdf);
  }
  return run;
}

std::filesystem::path MakeDatabase(const std::filesystem::path& script, const std::filesystem::path& file) {
  const HostRun run = RunHost({"sql", file.string(), script.string()}, file.parent_path());
  // A failure is recorded without stopping the test, so the path is returned either way.
  EXPECT_EQ(run.status, 0) << run.err;
  return file;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Moving on by one character counts overlapping matches: "aa" stands twice in "aaa". An empty
  // `part` gives the text's length plus one.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  // Cairo hands over the PNG in pieces, so each call adds to the string behind `closure`.
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string WhitePng(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(surface, AppendBytes, &png);
  cairo_surface_destroy(surface);
  return png;
}

std::filesystem::path MakeDatabaseFromSql(const std::string& sql, const std::filesystem::path& file) {
  std::filesystem::path script = file;
  // The script for "notes.db" becomes "notes.sql" in the same folder, so `file` itself must not
  // end in ".sql".
  script.replace_extension(".sql");
  WriteFile(script, sql);
  return MakeDatabase(script, file);
}

std::filesystem::path ExampleFile(const std::string& name) {
  return std::filesystem::path(ZR_SOURCE_ROOT) / "examples" / name;
}

std::filesystem::path E2eFixture(const std::string& name) {
  return std::filesystem::path(ZR_TEST_FIXTURES) / "e2e" / name;
}

}  // namespace zrtest
