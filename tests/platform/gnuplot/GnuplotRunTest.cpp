/*
 * Runs gnuplot in a child process and checks what comes back through the terminal interface:
 * drawing calls, texts, fonts and errors. RunScript sends the commands and the decoder turns the
 * child's record stream into calls on a RecordingTerminal, which counts them. The process is kept
 * from one chart to the next, so the tests also check that a script that fails, hangs or exits
 * leaves the next chart unharmed. The last two tests feed the decoder and the pipe writer
 * directly, without gnuplot.
 */
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/gnuplot/ChildPipe.h"
#include "platform/gnuplot/GnuplotRun.h"
#include "platform/gnuplot/GnuplotStream.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Counts what gnuplot draws and keeps the texts and fonts it asks for.
class RecordingTerminal final : public I_GnuplotTerminal {
 public:
  void Graphics() override { ++pictures; }
  void Text() override { ++ends; }
  void Move(int32_t, int32_t) override { ++moves; }
  // The largest coordinates are kept to check that the drawing stays on the canvas.
  void Vector(int32_t x, int32_t y) override {
    ++vectors;
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  void LineType(int32_t) override {}
  void PutText(int32_t, int32_t, const std::string& utf8) override { texts.push_back(utf8); }
  void TextAngle(int32_t) override {}
  void JustifyText(int32_t) override {}
  void DrawPoint(int32_t, int32_t, int32_t) override { ++points; }
  // The two sizes are an answer to gnuplot and go back to it over the pipe, here as "480 240".
  void SetFont(const std::string& utf8, int32_t& vChar, int32_t& hChar) override {
    fonts.push_back(utf8);
    vChar = 480;
    hChar = 240;
  }
  void PointSize(double) override {}
  void FillBox(int32_t, int32_t, int32_t, int32_t, int32_t) override { ++boxes; }
  void LineWidth(double) override {}
  void SetColor(EColorKind, int32_t, double, double, double) override {}
  void FilledPolygon(int32_t, const std::vector<Point>&) override { ++polygons; }
  void Image(int32_t m, int32_t n, const std::vector<double>& values, const Point[4], bool) override {
    // Values per cell of the image; the max keeps an empty image from dividing by zero.
    images.push_back(values.size() / std::max(1, m * n));
  }

  int pictures = 0, ends = 0, moves = 0, vectors = 0, points = 0, boxes = 0, polygons = 0;
  int32_t maxX = 0, maxY = 0;
  std::vector<std::string> texts, fonts;
  std::vector<size_t> images;
};

// The size of 300 by 200 pixels is what the coordinate limits of 6000 and 4000 rest on, at 20
// units per pixel.
GnuplotRunResult RunScript(std::vector<std::string> commands, RecordingTerminal& t,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  GnuplotRunRequest request;
  request.commands = std::move(commands);
  request.width = 300;
  request.height = 200;
  request.timeout = timeout;
  return RunGnuplot(request, t);
}

TEST(GnuplotRun, DrawsThroughTheTerminal) {
  RecordingTerminal t;
  // The lines after plot '-' are its inline data, ended by "e". Two plot commands make two
  // pictures.
  const GnuplotRunResult r = RunScript({"reset;", "set title 'Sales_2020 & R@D {x}^2 ~y' font ',20';", "plot sin(x) with lines;",
                                  "plot '-' with points pt 7, x*x with boxes;", "1 2", "2 3", "e"},
                                 t);
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.errors, "");
  EXPECT_FALSE(r.streamBroken);
  EXPECT_EQ(t.pictures, 2);
  EXPECT_EQ(t.ends, 2);
  EXPECT_GT(t.vectors, 100);
  EXPECT_EQ(t.points, 3);  // two data points and the key's sample
  EXPECT_LE(t.maxX, 6000);  // 20 grid units per pixel
  EXPECT_LE(t.maxY, 4000);
  // Markup characters arrive as they are; the font question is answered.
  EXPECT_NE(std::find(t.texts.begin(), t.texts.end(), "Sales_2020 & R@D {x}^2 ~y"), t.texts.end());
  EXPECT_NE(std::find(t.fonts.begin(), t.fonts.end(), ",20"), t.fonts.end());
}

// The wrong function stops the script, so plot x*x is never drawn. The error must not stick: a
// later run on a fresh terminal reports none.
TEST(GnuplotRun, StopsAtTheFirstError) {
  RecordingTerminal t;
  const GnuplotRunResult r = RunScript({"reset;", "plot x;", "plot nosuchfunction(x);", "plot x*x;"}, t);
  EXPECT_EQ(t.pictures, 1);  // the first plot, nothing after the error
  EXPECT_NE(r.errors.find("undefined function"), std::string::npos) << r.errors;
  RecordingTerminal next;  // the next chart draws normally
  EXPECT_EQ(RunScript({"reset;", "plot x;"}, next).errors, "");
  EXPECT_EQ(next.pictures, 1);
  RecordingTerminal bare;
  EXPECT_NE(RunScript({"reset;", "plot ;"}, bare).errors.find("function to plot expected"), std::string::npos);
}

TEST(GnuplotRun, RunawayScriptIsKilledAtTheTimeOut) {
  RecordingTerminal t;
  const auto start = std::chrono::steady_clock::now();
  const GnuplotRunResult r = RunScript({"reset;", "while (1) { };"}, t, std::chrono::milliseconds(700));
  EXPECT_TRUE(r.timedOut);
  // Well below the default of 20 seconds, so it is the 700 ms limit that ended the endless loop.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  RecordingTerminal next;  // a new process draws the next chart
  EXPECT_EQ(RunScript({"reset session;", "plot x;"}, next).errors, "");
  EXPECT_EQ(next.pictures, 1);
}

TEST(GnuplotRun, ChildHasItsOwnHomeFolderAndCNumbers) {
  // Copied into a string, because a later setlocale call may overwrite the text it returned.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  TempDir dir;
  const std::string outside = dir.file("outside").string();
  RecordingTerminal t;
  // gnuplot's print writes to the error stream, so the output is found in r.errors. The first line
  // reads home:working folder:LC_NUMERIC:GNUTERM; the path up to the first colon must come twice,
  // and "none" shows that GNUTERM is not set.
  const GnuplotRunResult r =
      RunScript({"reset;", "print system('echo $HOME:$(pwd):$LC_NUMERIC:${GNUTERM-none}');", "print sprintf('%.1f', 1.5);",
           "print system('touch made-here; ls');"},
          t);
  const size_t colon = r.errors.find(':');
  ASSERT_NE(colon, std::string::npos) << r.errors;
  const std::string home = r.errors.substr(0, colon);
  EXPECT_NE(home.find("zreport-gnuplot-"), std::string::npos);
  EXPECT_NE(r.errors.find(home + ":" + home + ":C:none\n1.5\n"), std::string::npos) << r.errors;
  // The folder is not empty by now, as the script has made a file in it: removing it has to take
  // its contents along.
  StopGnuplot();
  EXPECT_FALSE(std::filesystem::exists(home));  // the private folder goes with the process
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

// Tries both ways to a clean start: after "exit" a new process serves the next chart, while
// otherwise "reset session" clears variables, functions and the title in the running one.
TEST(GnuplotRun, NothingCarriesOverToTheNextChart) {
  RecordingTerminal first;
  RunScript({"reset session;", "secret = 5; f(x) = x;", "set title 'kept?';", "exit;"}, first);
  RecordingTerminal second;  // "exit" ended the process: a new one
  const GnuplotRunResult r = RunScript({"reset session;", "print exists('secret'), exists('f');"}, second);
  EXPECT_EQ(r.errors, "0 0\n");
  RecordingTerminal third;
  RunScript({"reset session;", "secret = 5;", "plot x;"}, third);
  RecordingTerminal fourth;  // the same process, reset
  EXPECT_EQ(RunScript({"reset session;", "print exists('secret');", "plot x;"}, fourth).errors, "0\n");
  EXPECT_EQ(std::find(fourth.texts.begin(), fourth.texts.end(), "kept?"), fourth.texts.end());
}

TEST(GnuplotStream, MalformedRecordsStopTheDecoding) {
  RecordingTerminal t;
  int replies = 0;
  GnuplotStreamDecoder decoder(t, [&](const std::string& answer) {
    EXPECT_EQ(answer, "480 240\n");
    ++replies;
    return true;
  });
  // S gives the byte length of its text, 5 for "a\nb c", so a line break inside does not end the
  // record. F with an empty name still gets its answer. "M 1" is unfinished and must wait: no move
  // is counted until " 2" and the line end arrive.
  const std::string stream = "G\nS 1 2 5:a\nb c\nF 0:\nM 1";
  for (char c : stream) EXPECT_TRUE(decoder.Feed(&c, 1));  // records split anywhere
  EXPECT_EQ(t.pictures, 1);
  EXPECT_EQ(t.texts, std::vector<std::string>{"a\nb c"});
  EXPECT_EQ(replies, 1);
  EXPECT_EQ(t.moves, 0);
  EXPECT_TRUE(decoder.Feed(" 2\n", 3));
  EXPECT_EQ(t.moves, 1);
  // The unknown record Q ends the decoding for good: the G behind it in the same piece is not
  // drawn, and later pieces are refused as well.
  EXPECT_FALSE(decoder.Feed("Q 1\nG\n", 6));
  EXPECT_FALSE(decoder.Feed("G\n", 2));
  EXPECT_EQ(t.pictures, 1);
  RecordingTerminal huge;
  GnuplotStreamDecoder images(huge, [](const std::string&) { return true; });
  // 100000 by 100000 is 10,000,000,000 values, more than a 32-bit count holds; the record is
  // refused at its header, before any value has arrived.
  const std::string oversized = "I 100000 100000 0 0 0 0 0 0 0 0 0\n";
  EXPECT_FALSE(images.Feed(oversized.data(), oversized.size()));
}

// Writing to a pipe whose reader is closed raises SIGPIPE, which by default ends the process. The
// write must report false instead.
TEST(ChildPipe, AGoneReaderNeverSignalsTheHost) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  struct sigaction previous {};
  struct sigaction fatal {};
  fatal.sa_handler = SIG_DFL;  // a SIGPIPE that got through would end this test program
  sigaction(SIGPIPE, &fatal, &previous);
  EXPECT_FALSE(WriteWithoutSigpipe(fds[1], "480 240\n"));
  // A signal that was merely blocked would still be pending and strike on unblocking, so none may
  // be left.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  sigaction(SIGPIPE, &previous, nullptr);
  ::close(fds[1]);
}

}  // namespace
}  // namespace zrtest
