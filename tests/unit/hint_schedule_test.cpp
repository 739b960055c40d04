// When a hint shows and goes, and that nothing runs while the pointer rests
// after it has gone.
#include "ui/hint_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/control.h"

namespace tavlo::ui {
namespace {

// Two controls only stand for tools here: their addresses are all the
// schedule keeps.
const Control* const kText = reinterpret_cast<const Control*>(0x1000);
const Control* const kIcon = reinterpret_cast<const Control*>(0x2000);

// One input to the schedule. Move and Drag both become Moved(), told apart by its last argument.
// Fire and FireAway both become TimerFired(), with true while the pointer is still on the control
// and false once it has gone elsewhere. A Move with a null tool is a pointer over a place without
// a hint; Fire, FireAway and Press ignore tool and at.
struct Event {
  enum Kind { Move, Drag, Fire, FireAway, Leave, Press } kind;
  const Control* tool = nullptr;
  Point at{};
};

// A step as a short text: "+500" a timer started for 500 ms, "-" stopped,
// "show", "hide", "watch" and "unwatch" the leave watch; "" nothing at all.
std::string Text(const HintStep& s) {
  // The parts come out in this fixed order whatever the step holds, so a change of control always
  // reads "hide unwatch +500". A step with nothing set gives "".
  std::string out;
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
  if (s.hide) add("hide");
  if (s.stopWatchingLeave) add("unwatch");
  if (s.timer == HintStep::Timer::Start) add("+" + std::to_string(s.timerMs));
  if (s.timer == HintStep::Timer::Stop) add("-");
  if (s.show) add("show");
  if (s.watchLeave) add("watch");
  return out;
}

// Runs all events through one schedule, so what one event leaves behind decides what the next one
// does. Each event adds one text, even an empty one, which keeps the steps lined up with the
// events. The hint needs 500 ms of rest and then stays for 5000 ms.
std::vector<std::string> Play(const std::vector<Event>& events) {
  HintSchedule schedule(500, 5000);
  std::vector<std::string> steps;
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Move: steps.push_back(Text(schedule.Moved(e.tool, e.at, false))); break;
      case Event::Drag: steps.push_back(Text(schedule.Moved(e.tool, e.at, true))); break;
      // The same call ends the rest and ends the showing: the first Fire after a move gives "+5000
      // show watch", the next one "hide unwatch -". The schedule has to know which wait is over.
      case Event::Fire: steps.push_back(Text(schedule.TimerFired(true))); break;
      case Event::FireAway: steps.push_back(Text(schedule.TimerFired(false))); break;
      case Event::Leave: steps.push_back(Text(schedule.Left(e.tool))); break;
      case Event::Press: steps.push_back(Text(schedule.Pressed())); break;
    }
  }
  return steps;
}

TEST(HintSchedule, AHintShowsAfterARestAndGoesWithoutAnythingLeftRunning) {
  using E = Event;
  // The points matter in the rows. Once a hint has timed out or a press has taken it away, a move
  // to the same {10, 10} gives "" and only a new point such as {12, 10} gives "+500". After
  // FireAway no hint was shown, so the same point does start a new rest.
  struct Case {
    const char* what;
    std::vector<Event> events;
    std::vector<std::string> steps;
  } cases[] = {
      {"rest, show, the time is up: then the pointer rests and nothing runs",
       {{E::Move, kText, {10, 10}}, {E::Fire}, {E::Fire}, {E::Move, kText, {10, 10}}},
       {"+500", "+5000 show watch", "hide unwatch -", ""}},
      {"every move starts the rest again",
       {{E::Move, kText, {10, 10}}, {E::Move, kText, {11, 10}}, {E::Fire}},
       {"+500", "+500", "+5000 show watch"}},
      {"a move over the hint that shows keeps it",
       {{E::Move, kText, {10, 10}}, {E::Fire}, {E::Move, kText, {30, 12}}},
       {"+500", "+5000 show watch", ""}},
      {"after the hint has gone, a move brings it back after a rest",
       {{E::Move, kText, {10, 10}}, {E::Fire}, {E::Fire}, {E::Move, kText, {12, 10}}, {E::Fire}},
       {"+500", "+5000 show watch", "hide unwatch -", "+500", "+5000 show watch"}},
      {"the pointer went elsewhere before the rest was over",
       {{E::Move, kText, {10, 10}}, {E::FireAway}, {E::Move, kText, {10, 10}}},
       {"+500", "-", "+500"}},
      {"leaving the window takes the hint away",
       {{E::Move, kText, {10, 10}}, {E::Fire}, {E::Leave, kText}, {E::Fire}},
       {"+500", "+5000 show watch", "hide unwatch -", "-"}},
      {"the leaving of another control changes nothing",
       {{E::Move, kText, {10, 10}}, {E::Fire}, {E::Leave, kIcon}},
       {"+500", "+5000 show watch", ""}},
      {"onto another control: its own rest",
       {{E::Move, kText, {10, 10}}, {E::Fire}, {E::Move, kIcon, {2, 2}}, {E::Fire}},
       {"+500", "+5000 show watch", "hide unwatch +500", "+5000 show watch"}},
      {"onto a place without a hint",
       {{E::Move, kText, {10, 10}}, {E::Fire}, {E::Move, nullptr, {0, 0}}, {E::Move, nullptr, {1, 0}}},
       {"+500", "+5000 show watch", "hide unwatch -", ""}},
      {"a press takes it away until the next move",
       {{E::Move, kText, {10, 10}}, {E::Fire}, {E::Press}, {E::Move, kText, {10, 10}},
        {E::Move, kText, {11, 10}}},
       {"+500", "+5000 show watch", "hide unwatch -", "", "+500"}},
      {"no hint while a button drags the note, one after it",
       {{E::Move, kText, {10, 10}}, {E::Press}, {E::Drag, kText, {20, 10}}, {E::Drag, kText, {30, 10}},
        {E::Move, kText, {31, 10}}},
       {"+500", "-", "", "", "+500"}},
      {"a press with no hint about does nothing",
       {{E::Press}, {E::Drag, kText, {5, 5}}},
       {"", ""}},
  };
  // Whole lists are compared, so a timer started or stopped once too often fails the row as surely
  // as a missing hint.
  for (const Case& c : cases) EXPECT_EQ(Play(c.events), c.steps) << c.what;
}

}  // namespace
}  // namespace tavlo::ui
