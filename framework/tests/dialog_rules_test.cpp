#include "framework/dialog_rules.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

using namespace std::chrono_literals;
using K = DialogKind;
using A = DialogAnswer;
const auto t0 = std::chrono::steady_clock::time_point{} + 1h;

// One thing that happens to a window, and the turn expected of a dialog raised then.
struct Step {
    enum { Raise, Answer, Stop, NewPage } what;
    K kind = K::Alert;
    std::chrono::milliseconds at{};
    A answer = A::Ask;
    bool offer_stop = false;
    bool page_left = false;
};

void play(const char* name, std::initializer_list<Step> steps) {
    WindowDialogs d;
    int n = 0;
    for (const Step& s : steps) {
        ++n;
        switch (s.what) {
        case Step::Raise: {
            const DialogTurn turn = dialog_turn(d, s.kind, s.page_left, t0 + s.at);
            EXPECT_EQ(turn.answer, s.answer) << name << ", step " << n;
            EXPECT_EQ(turn.offer_stop, s.offer_stop) << name << ", step " << n;
            if (turn.answer == A::Ask)
                dialog_shown(d);
            break;
        }
        case Step::Answer:
        case Step::Stop:
            dialog_answered(d, s.kind, s.what == Step::Stop, t0 + s.at);
            break;
        case Step::NewPage:
            page_replaced(d);
            break;
        }
    }
}

TEST(DialogRules, DialogsOneAfterAnotherMayBeStoppedForThePage) {
    play("a loop of alerts", {{Step::Raise},
                              {Step::Answer, K::Alert, 100ms},
                              {Step::Raise, K::Alert, 150ms, A::Ask, true},
                              {Step::Stop, K::Alert, 200ms},
                              {Step::Raise, K::Alert, 250ms, A::Cancel},
                              {Step::Raise, K::Confirm, 10s, A::Cancel},
                              {Step::Raise, K::Prompt, 1h, A::Cancel},
                              // Not the page's to stop: the framework's own question.
                              {Step::Raise, K::LeavePage, 1h},
                              {Step::Answer, K::LeavePage, 1h},
                              // A new page has dialogs again, at first without the box.
                              {Step::NewPage},
                              {Step::Raise, K::Alert, 1h}});
    play("dialogs far apart", {{Step::Raise},
                               {Step::Answer, K::Confirm, 1s},
                               {Step::Raise, K::Confirm, 4s},
                               {Step::Answer, K::Confirm, 5s},
                               {Step::Raise, K::Prompt, 7s, A::Ask, true},
                               {Step::Answer, K::Prompt, 8s}, // not ticked
                               {Step::Raise, K::Alert, 8s, A::Ask, true}});
    play("the leave question counts not as the page's", {{Step::Raise, K::LeavePage},
                                                         {Step::Answer, K::LeavePage, 1s},
                                                         {Step::Raise, K::Alert, 1s}});
    play("a new page forgets the last answer",
         {{Step::Raise}, {Step::Answer}, {Step::NewPage}, {Step::Raise}});
}

TEST(DialogRules, OneAtATimeAndNoQuestionForAPageAlreadyLeft) {
    play("a second leave question while one is open stays",
         {{Step::Raise, K::LeavePage},
          {Step::Raise, K::LeavePage, 0ms, A::Cancel},
          {Step::Raise, K::Alert, 0ms, A::Cancel},
          {Step::Answer, K::LeavePage},
          {Step::Raise, K::LeavePage}});
    play("the page behind the notice is left without a question",
         {{Step::Raise, K::LeavePage, 0ms, A::Accept, false, true},
          {Step::Raise, K::LeavePage, 30s, A::Accept, false, true},
          // Its own dialogs still come: the update's alert, say.
          {Step::Raise, K::Alert, 31s, A::Ask, false, true},
          {Step::Answer, K::Alert, 32s},
          {Step::Raise, K::LeavePage, 60s}});
}

} // namespace
} // namespace tela
