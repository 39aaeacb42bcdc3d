// The form engine with forms of its own: how it ends, the screen it puts back, a form longer than
// the panel scrolling under the highlight, and what a field's take is handed.
#include "tui/form.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/key_script.h"

namespace {

using namespace keyscript;

constexpr int FieldCount = 20;
int Values[FieldCount];
std::vector<std::string> Taken;  // every text handed to a take, in order

// Field k shows its value; its take accepts a number below 100.
template <int K>
void ShowValue(char* text, std::size_t size) {
  std::snprintf(text, size, "%d", Values[K]);
}
template <int K>
bool TakeValue(const char* text, char* why, std::size_t size) {
  Taken.push_back(text);
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value >= 100) {
    std::snprintf(why, size, "Field %d must be below 100", K);
    return false;
  }
  Values[K] = static_cast<int>(value);
  return true;
}

template <int... K>
constexpr std::array<FormField, sizeof...(K)> MakeFields(std::integer_sequence<int, K...>) {
  return {FormField{"Field", static_cast<int16_t>(K + 1), 2, "Enter a number", ShowValue<K>, TakeValue<K>}...};
}
const auto Fields = MakeFields(std::make_integer_sequence<int, FieldCount>{});

// The first three fields in one group, the other seventeen in a second.
const FormFieldGroup First = {Fields.data(), 3};
const FormFieldGroup Rest = {Fields.data() + 3, FieldCount - 3};
const FormFieldGroup* const Groups[] = {&First, &Rest};

Form LongForm() {
  Form form = {};
  form.title = "A LONG FORM";
  form.groups = Groups;
  form.groupCount = 2;
  form.lastItem = "Done";
  form.helpMenu = 99;
  form.lastItemHelp = 99;
  return form;
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Start({});
    for (int k = 0; k < FieldCount; ++k) Values[k] = k;
    Taken.clear();
  }
  void TearDown() override { Stop(); }

  FormEnd Run(const Script& keys) {
    Load(keys);
    return RunForm(LongForm());
  }
};

constexpr int FirstRow = 7, LastRow = 18;  // the twelve rows in view
bool Highlighted(int row) { return Attr(4, row) == 0x20; }
std::string ValueAt(int row) {
  std::string value = Cells(26, row, 10);
  return value.substr(0, value.find(' '));
}

TEST_F(FormTest, EachEndingKeyGivesItsEndAndPutsTheScreenBack) {
  struct Case {
    const char* name;
    Script keys;
    FormEnd end;
  } cases[] = {
      {"F10 on a field", Keys({Down, pckeys::F10}), FormEnd::Done},
      {"Enter on the last item", Keys({End, Enter}), FormEnd::Done},
      {"Up from the first row is the last item", Keys({Up, Enter}), FormEnd::Done},
      {"Esc", Keys({Down, Down, Esc}), FormEnd::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillPattern();
    textattr(0x4E);
    const Screen before = CopyScreen();
    EXPECT_EQ(Run(c.keys), c.end);
    EXPECT_TRUE(CopyScreen() == before);
    TextInfo state;
    gettextinfo(&state);
    EXPECT_EQ(state.attribute, 0x4E);
    EXPECT_EQ(state.winLeft, 1);
    EXPECT_EQ(state.winBottom, 25);
    EXPECT_EQ(Unread(), 0u);
  }
}

TEST_F(FormTest, AFormLongerThanThePanelScrollsUnderTheHighlight) {
  Script keys = Look([] {
    EXPECT_EQ(ValueAt(FirstRow), "0");
    EXPECT_EQ(ValueAt(LastRow), "11");
    EXPECT_TRUE(Highlighted(FirstRow));
    EXPECT_EQ(Cells(69, FirstRow - 1, 10), std::string(10, ' '));
    EXPECT_EQ(Cells(69, LastRow + 1, 10), "more below");
  });
  for (int k = 0; k < 12; ++k) keys = keys + Keys({Down});
  // Field 12 is the first row out of view: the list moves up by one.
  keys = keys + Look([] {
           EXPECT_EQ(ValueAt(FirstRow), "1");
           EXPECT_EQ(ValueAt(LastRow), "12");
           EXPECT_TRUE(Highlighted(LastRow));
           EXPECT_EQ(Cells(69, FirstRow - 1, 10), "more above");
           EXPECT_EQ(Cells(69, LastRow + 1, 10), "more below");
         }) +
         Keys({End}) + Look([] {
           EXPECT_EQ(ValueAt(FirstRow), "9");
           EXPECT_EQ(Cells(4, LastRow, 4), "Done");
           EXPECT_TRUE(Highlighted(LastRow));
           EXPECT_EQ(Cells(69, FirstRow - 1, 10), "more above");
           EXPECT_EQ(Cells(69, LastRow + 1, 10), std::string(10, ' '));  // nothing below
         }) +
         Keys({Down}) + Look([] {
           EXPECT_EQ(ValueAt(FirstRow), "0");  // round to the top
           EXPECT_TRUE(Highlighted(FirstRow));
         }) +
         Keys({Esc});
  EXPECT_EQ(Run(keys), FormEnd::Left);
}

TEST_F(FormTest, ATakeGetsTheTypedTextAndARefusalKeepsTheValue) {
  // Field 13 is edited where the scrolled list shows it, on the last row in view.
  Script keys;
  for (int k = 0; k < 13; ++k) keys = keys + Keys({Down});
  keys = keys + Keys({Enter}) + Look([] { EXPECT_EQ(Attr(26, LastRow), 0x70); }) + Typed("42") + Keys({Enter}) +
         Look([] { EXPECT_EQ(ValueAt(LastRow), "42"); }) +
         Keys({Enter}) + Typed("99") + Keys({Enter}) + Look([] { EXPECT_EQ(ValueAt(LastRow), "99"); }) +
         Keys({Enter}) + Typed("1x") + Keys({Enter}) + Look([] {
           EXPECT_EQ(Cells(3, 22, 60), "Field 13 must be below 100, value not changed, hit any key  ");
         }) +
         Keys({Space}) + Look([] {
           EXPECT_EQ(ValueAt(LastRow), "99");
           EXPECT_EQ(Cells(3, 22, 20), std::string(20, ' '));
         }) +
         // Esc in the entry field, and Enter on an untouched one, hand nothing to the take.
         Keys({Enter}) + Typed("7") + Keys({Esc}) + Keys({Enter, Enter}) + Keys({pckeys::F10});
  EXPECT_EQ(Run(keys), FormEnd::Done);
  EXPECT_EQ(Taken, (std::vector<std::string>{"42", "99", "1x"}));
  EXPECT_EQ(Values[13], 99);
}

}  // namespace
