// The hardware type dialog's rules without a window: the radio presets, the Set button and when
// OK may be pressed.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "document/CartridgeTypeModel.h"

namespace {
// The steps of a run act on one model in order, so each expectation includes what the earlier
// steps left behind.
TEST(CartridgeType, RadioPresetsAndTheSetButton) {
  struct Step {
    const char* what;
    std::function<void(CCartridgeTypeModel&)> act;
    int type;
    const char* size;
    bool sizeEnabled;
    // True by default, so only the steps where no type is chosen yet have to say false.
    bool canAccept = true;
  };
  // Radio n selects type n + 1, so OnRadio(2) gives type 3 and its size of 1024. A chosen size
  // counts only after OnSet has enabled the field, and another radio disables it again and
  // restores that type's own size.
  const std::vector<std::pair<int, std::vector<Step>>> runs{
      {1, {{"opened for type 1", [](auto&) {}, 1, "128", false},
           {"Maxflash 8Mb", [](auto& m) { m.OnRadio(2); }, 3, "1024", false}}},
      {2, {{"256 kB", [](auto& m) { m.OnRadio(3); }, 4, "256", false},
           {"Set", [](auto& m) { m.OnSet(); }, 4, "256", true},
           {"512 chosen", [](auto& m) { m.OnSizeChosen("512"); }, 4, "512", true},
           {"another button resets", [](auto& m) { m.OnRadio(1); }, 2, "128", false}}},
      {0, {{"opened for type 0: OK waits for a type", [](auto&) {}, 0, "128", false, false},
           {"size without Set is ignored", [](auto& m) { m.OnSizeChosen("512"); }, 0, "128", false, false},
           {"a type chosen: OK may be pressed", [](auto& m) { m.OnRadio(0); }, 1, "128", false, true}}},
  };
  for (const auto& [preset, steps] : runs) {
    CCartridgeTypeModel model;
    // The type is set before OnInit, and a first step that does nothing checks the state the two
    // calls leave.
    model.SetHardwareType(preset);
    model.OnInit();
    for (const Step& step : steps) {
      step.act(model);
      EXPECT_EQ(model.Result().type, step.type) << step.what;
      EXPECT_EQ(model.Result().size, step.size) << step.what;
      EXPECT_EQ(model.m_bSizeEnabled, step.sizeEnabled) << step.what;
      EXPECT_EQ(model.CanAccept(), step.canAccept) << step.what;
    }
  }
}
}  // namespace
