#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/Control.h"
#include "engine/NestedLinks.h"

class ZReport;

// A control that generates a nested report, the child, for each record of its band: the
// sub-report and the table. The child places onto the root report's pages; its query is
// narrowed to the owner's record by the links.
//
// Ownership: pages hold instances of the child's controls, so a child the control lets go of
// (a property change) is handed to the root, which frees it when its next generation starts,
// after its pages are gone. The root is marked dirty, so nothing draws the old pages again.
class ZControl_Nested : public ZControl {
 public:
  ZControl_Nested(I_ControlReport* owner, ZPropertyMap&& properties);
  ~ZControl_Nested() override;

  // Resets the child's controls between generations; the child itself stays.
  void Reset() override;

  // Reads the query and the links (the report loader calls this before resolving them).
  virtual void BuildLinks() = 0;
  ZNestedLinks& Links() { return mLinks; }

  // Generates the child for the owner's record; false when nothing was generated.
  bool Generate(uint32_t record);
  ZReport* get_Child() const { return mChild.get(); }

 protected:
  ZReport& Owner() const;
  // Makes the child when there is none; it may stay null.
  virtual void LoadChild() = 0;
  virtual bool IsIndependent() const { return false; }
  // The child of the definition, with the owner as parent; the stack is checked first.
  void MakeChild(std::wstring&& definition);
  // The child's page and record limits from "max_pages" and "max_records".
  void ApplyLimits();
  // Lets go of the child (see the ownership note above).
  void RetireChild();

  ZNestedLinks mLinks;

 private:
  // Throws "Recursion too deep" when less stack is left than one more nesting level needs.
  void CheckStackRoom();
  void PassParameters(uint32_t record);

  std::unique_ptr<ZReport> mChild;
};

// The least stack a new nesting level may start with.
constexpr uintptr_t kLeastNestingStack = 0x20000;
