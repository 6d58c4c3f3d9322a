#pragma once

#include <cstdint>
#include <string>

#include "controls/LineSplitting.h"
#include "controls/WebBase.h"

// The base of controls that show a computed text: the per-record text protocol and the
// height of a text that may grow. Once the height is found not to vary from record to
// record (no growth, no bold or italic rule, a text computed per record) it is kept for
// every later record.
class ZControl_TextBase : public ZControl_WebBase, public I_SplitsByLines {
 public:
  using ZControl_WebBase::ZControl_WebBase;

  int get_RecordHeight(ZControlInstance* p) override;
  // True when the record's text is empty.
  bool IsEmpty(ZControlInstance* p) override;
  void PrepareInstance(ZControlInstance* p) override;
  // The record's text, wrapped as it was measured, in the control's frame.
  std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) override;
  // The record's text, computed first, read as a number.
  bool GetRuleValue(ZControlInstance* p, double& value) override;

  // Whether the text is computed when the record is prepared (else when it is drawn).
  virtual bool IsEvaluatedPerRecord() { return true; }
  // The record's display text, or the empty text.
  virtual const std::wstring& GetText(ZControlInstance* p);
  // Computes the record's text into the instance and returns it.
  virtual const std::wstring& EvaluateText(ZControlInstance* p) = 0;

  // A growing text taller than the room left goes on in the next columns or pages by whole
  // lines, each part an instance of its own that shows some of the lines measured for the
  // record. Only a growing text computed with its record and taller than its designed height
  // splits, and only between lines.
  bool SplitsByLines(ZControlInstance* p) override;
  size_t LinesFitting(ZControlInstance* p, int32_t height) override;
  bool SplitLines(ZControlInstance* p, size_t count, ZControlInstance* rest) override;
  // The lines this instance shows: its part of a split text, else the record's text.
  const std::wstring& GetShownText(ZControlInstance* p);

 protected:
  // Called when the text's source changes, so the kept height is measured again.
  void ForgetFixedHeight() { mFixedHeight = -1; }
  // 0 for an empty text.
  int32_t MeasureTextHeight(const std::wstring& text, ZControlInstance* p);
  // The width texts are wrapped to, for measuring and drawing alike: inside the frame's
  // left and right sides and the inner margins, less one unit.
  int32_t WrapWidth();

 private:
  // The text as it is measured and drawn: the instance's part, the wrapped text, or the
  // record's text.
  const std::wstring& LinesOf(ZControlInstance* p);
  int32_t LinesHeight(ZControlInstance* p, size_t lines);

  int32_t mFixedHeight = -1;
};
