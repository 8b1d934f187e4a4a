/*
 * Tests three kernel building blocks: HandleTable's handle allocation, the Clock in virtual mode,
 * and Session, which builds each part type once on request and destroys parts in reverse order of
 * construction.
 */
#include "kernel/session.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/clock.h"
#include "kernel/handle_table.h"

using namespace win16;

namespace {

TEST(HandleTable, HandsOutDistinctNonZeroHandlesAndDoesNotReuseAtOnce) {
  HandleTable<int, HWND> table;
  const HWND a = table.emplace(1);
  const HWND b = table.emplace(2);
  // A zero handle tests false, so a true handle is non-zero.
  EXPECT_TRUE(a);
  EXPECT_NE(a, b);
  EXPECT_EQ(*table.find(b), 2);
  EXPECT_TRUE(table.erase(a));
  EXPECT_EQ(table.find(a), nullptr);
  EXPECT_FALSE(table.erase(a));
  const HWND c = table.emplace(3);
  // While the table has room, a freed handle is not handed out again at once.
  EXPECT_NE(c, a) << "a freed handle must not name the next object";
  EXPECT_EQ(table.find(HWND{}), nullptr);
}

TEST(HandleTable, AnswersNoneWhenFullAndRecoversAfterAFree) {
  HandleTable<int, HMENU> table;
  HMENU last;
  // Filling all kCapacity slots makes the next emplace answer the zero handle.
  for (std::size_t i = 0; i < HandleTable<int, HMENU>::kCapacity; ++i) last = table.emplace(0);
  EXPECT_TRUE(last);
  EXPECT_FALSE(table.emplace(0));
  table.erase(HMENU(7));
  // Once the table is full, freeing handle 7 makes it the next one handed out.
  EXPECT_EQ(table.emplace(9), HMENU(7));
}

TEST(Clock, VirtualTimeMovesOnlyForwardAndOnlyWhenAdvanced) {
  Clock clock(Clock::Mode::Virtual);
  EXPECT_EQ(clock.now(), 0u);
  clock.advanceTo(100);
  // A move to an earlier time is ignored.
  clock.advanceTo(50);
  EXPECT_EQ(clock.now(), 100u);
}

struct Recorder : SessionPart {
  explicit Recorder(Session&) {}
  // The log is static and shared by every Recorder, so the test clears it before use.
  ~Recorder() override { log().push_back(name); }
  static std::vector<int>& log() {
    static std::vector<int> entries;
    return entries;
  }
  int name = 0;
};
struct First : Recorder {
  explicit First(Session& s) : Recorder(s) { name = 1; }
};
struct Second : Recorder {
  explicit Second(Session& s) : Recorder(s) {
    // Asking for First inside Second's constructor makes First exist first, so reverse destruction
    // logs 2 and then 1.
    s.part<First>();
    name = 2;
  }
};

TEST(Session, MakesPartsOnceAndDestroysThemInReverseOrder) {
  Recorder::log().clear();
  {
    Session session;
    EXPECT_EQ(&Session::current(), &session);
    Second& second = session.part<Second>();
    EXPECT_EQ(&session.part<Second>(), &second);
  }
  EXPECT_EQ(Recorder::log(), (std::vector<int>{2, 1}));
  EXPECT_FALSE(Session::exists());
}

}  // namespace
