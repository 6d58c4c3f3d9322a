#include "platform/nanosvg/SvgPathData.h"

#include <cstring>

#include "platform/nanosvg/SvgNumber.h"

namespace svgtext {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

int ArgumentCount(char command) {
  switch (command) {
    case 'M': case 'm': case 'L': case 'l': case 'T': case 't': return 2;
    case 'H': case 'h': case 'V': case 'v': return 1;
    case 'C': case 'c': return 6;
    case 'S': case 's': case 'Q': case 'q': return 4;
    case 'A': case 'a': return 7;
    case 'Z': case 'z': return 0;
    default: return -1;
  }
}

class PathReader {
 public:
  PathReader(const char* data, PathBuilder& builder)
      : mP(data), mEnd(data + std::strlen(data)), mB(builder) {}

  void Run() {
    char command = 0;
    for (;;) {
      SkipSeparators();
      if (mP >= mEnd) return;
      if (ArgumentCount(*mP) >= 0) {
        command = *mP++;
      } else if (command == 0 || command == 'Z' || command == 'z') {
        return;  // numbers with no command to repeat
      } else if (command == 'M') {
        command = 'L';  // coordinates after a move are lines
      } else if (command == 'm') {
        command = 'l';
      }
      double v[7];
      if (!ReadArguments(command, v)) return;
      Draw(command, v);
    }
  }

 private:
  void SkipSeparators() {
    while (mP < mEnd && IsSeparator(*mP)) ++mP;
  }

  bool ReadFlag(double& out) {
    SkipSeparators();
    if (mP >= mEnd || (*mP != '0' && *mP != '1')) return false;
    out = *mP++ - '0';
    return true;
  }

  bool ReadNumber(double& out) {
    SkipSeparators();
    const char* after = ScanNumber(mP, mEnd, out);
    if (after == mP) return false;
    mP = after;
    return true;
  }

  bool ReadArguments(char command, double* v) {
    const int n = ArgumentCount(command);
    for (int i = 0; i < n; ++i) {
      const bool arcFlag = (command == 'A' || command == 'a') && (i == 3 || i == 4);
      if (!(arcFlag ? ReadFlag(v[i]) : ReadNumber(v[i]))) return false;
    }
    return true;
  }

  // The reflection of the last control point, when the previous command left one.
  void Reflected(bool valid, double& x, double& y) const {
    x = valid ? 2 * mB.X() - mCtrlX : mB.X();
    y = valid ? 2 * mB.Y() - mCtrlY : mB.Y();
  }

  void Draw(char command, const double* v) {
    const bool rel = command >= 'a';
    const double ox = rel ? mB.X() : 0, oy = rel ? mB.Y() : 0;
    const bool hadCubic = mLast == 'C' || mLast == 'S';
    const bool hadQuad = mLast == 'Q' || mLast == 'T';
    const char kind = static_cast<char>(rel ? command - 32 : command);
    switch (kind) {
      case 'M': mB.MoveTo(ox + v[0], oy + v[1]); break;
      case 'L': mB.LineTo(ox + v[0], oy + v[1]); break;
      case 'H': mB.LineTo(ox + v[0], mB.Y()); break;
      case 'V': mB.LineTo(mB.X(), oy + v[0]); break;
      case 'C':
        mCtrlX = ox + v[2], mCtrlY = oy + v[3];
        mB.CubicTo(ox + v[0], oy + v[1], mCtrlX, mCtrlY, ox + v[4], oy + v[5]);
        break;
      case 'S': {
        double x1, y1;
        Reflected(hadCubic, x1, y1);
        mCtrlX = ox + v[0], mCtrlY = oy + v[1];
        mB.CubicTo(x1, y1, mCtrlX, mCtrlY, ox + v[2], oy + v[3]);
        break;
      }
      case 'Q':
        mCtrlX = ox + v[0], mCtrlY = oy + v[1];
        mB.QuadTo(mCtrlX, mCtrlY, ox + v[2], oy + v[3]);
        break;
      case 'T':
        Reflected(hadQuad, mCtrlX, mCtrlY);
        mB.QuadTo(mCtrlX, mCtrlY, ox + v[0], oy + v[1]);
        break;
      case 'A': mB.ArcTo(v[0], v[1], v[2], static_cast<int>(v[3]), static_cast<int>(v[4]), ox + v[5], oy + v[6]); break;
      case 'Z': mB.Close(); break;
    }
    mLast = kind;
  }

  const char* mP;
  const char* mEnd;
  PathBuilder& mB;
  char mLast = 0;
  double mCtrlX = 0, mCtrlY = 0;
};

}  // namespace

void ParsePathData(const char* data, PathBuilder& builder) {
  if (!data) return;
  PathReader(data, builder).Run();
}

void ParsePointList(const char* text, std::vector<double>& numbers) {
  numbers.clear();
  if (!text) return;
  const char* end = text + std::strlen(text);
  for (const char* p = text; p < end;) {
    if (IsSeparator(*p)) {
      ++p;
      continue;
    }
    double v = 0;
    const char* after = ScanNumber(p, end, v);
    if (after == p) return;
    numbers.push_back(v);
    p = after;
  }
}

}  // namespace svgtext
