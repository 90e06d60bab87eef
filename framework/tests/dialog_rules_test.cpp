/*
 * Tests the per-window rules that decide whether a raised dialog is asked, cancelled, accepted
 * unseen or put off, and when it is offered the box that stops its source. play runs a script of
 * Steps against a fresh WindowDialogs. A Raise asks dialog_turn and reaches dialog_shown only when
 * the answer is Ask. Answers, a new page and user input reach the same state through their own
 * calls.
 */
#include "framework/dialog_rules.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

using namespace std::chrono_literals;
using K = DialogKind;
using A = DialogAnswer;
using S = DialogSource;
const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
const S page{S::Kind::Page, {}};
const S ad{S::Kind::Frame, "https://anuncio.ejemplo"};
const S pay{S::Kind::Frame, "https://pago.ejemplo"};
const S unknown{S::Kind::Unknown, {}};
const S app{S::Kind::App, {}};

// One thing that happens to a window, and the turn expected of a dialog raised then.
struct Step {
    // StopRun: three alerts of the source in a row, the third offered the box and stopped.
    enum { Raise, Answer, Stop, StopRun, NewPage, UserActed } what;
    // With these defaults, {Step::Raise} is a page alert at t0 that is expected to be asked
    // without the box, and {Step::Answer} is its unticked answer.
    S source = page;
    K kind = K::Alert;
    std::chrono::milliseconds at{};
    A answer = A::Ask;
    bool offer_stop = false;
    bool page_left = false;
};

// Each call starts from an empty WindowDialogs, so scripts share no state. A failure names the
// script and the step, counted from 1.
void play(const char* name, std::initializer_list<Step> steps) {
    WindowDialogs d;
    int n = 0;
    for (const Step& s : steps) {
        ++n;
        switch (s.what) {
        case Step::Raise: {
            const DialogTurn turn = dialog_turn(d, s.kind, s.source, s.page_left, t0 + s.at);
            EXPECT_EQ(turn.answer, s.answer) << name << ", step " << n;
            EXPECT_EQ(turn.offer_stop, s.offer_stop) << name << ", step " << n;
            // A turn other than Ask never reaches dialog_shown, so later steps see the state as if
            // that dialog had not been raised.
            if (turn.answer == A::Ask)
                dialog_shown(d, s.kind, s.source, t0 + s.at);
            break;
        }
        case Step::Answer:
        case Step::Stop:
            // Stop is an answer given with the box ticked.
            dialog_answered(d, s.kind, s.source, s.what == Step::Stop, t0 + s.at);
            break;
        case Step::NewPage:
            page_replaced(d);
            break;
        case Step::UserActed:
            user_acted(d);
            break;
        case Step::StopRun:
            // All three alerts share one time, so they form a run. Only the third is offered the
            // box, and ticking it stops the source.
            for (int i = 0; i < 3; ++i) {
                const DialogTurn turn = dialog_turn(d, K::Alert, s.source, false, t0 + s.at);
                EXPECT_EQ(turn.answer, A::Ask) << name << ", step " << n;
                EXPECT_EQ(turn.offer_stop, i == 2) << name << ", step " << n;
                dialog_shown(d, K::Alert, s.source, t0 + s.at);
                dialog_answered(d, K::Alert, s.source, i == 2, t0 + s.at);
            }
            break;
        }
    }
}

TEST(DialogRules, OnlyDialogsWithoutEndAreOfferedTheBox) {
    // Each alert comes 50 ms after the previous answer, so the three form a run. The raise at 250
    // ms is offered the box, and once it is ticked, every later page dialog of any kind, even an
    // hour on, is cancelled.
    play("a loop of alerts, stopped at the third",
         {{Step::Raise},
          {Step::Answer, page, K::Alert, 100ms},
          {Step::Raise, page, K::Alert, 150ms},
          {Step::Answer, page, K::Alert, 200ms},
          {Step::Raise, page, K::Alert, 250ms, A::Ask, true},
          {Step::Stop, page, K::Alert, 300ms},
          {Step::Raise, page, K::Alert, 350ms, A::Cancel},
          {Step::Raise, page, K::Confirm, 10s, A::Cancel},
          {Step::Raise, page, K::Prompt, 1h, A::Cancel},
          // Not the page's to stop: the framework's own question.
          {Step::Raise, page, K::LeavePage, 1h},
          {Step::Answer, page, K::LeavePage, 1h},
          // A new page has dialogs again, at first without the box.
          {Step::NewPage},
          {Step::Raise, page, K::Alert, 1h}});
    // A confirm counts in the run like an alert. Once the box has been offered, it is offered
    // again to the next dialog of the run, even if it was left unticked.
    play("a question and the answer after it",
         {{Step::Raise, page, K::Confirm},
          {Step::Answer, page, K::Confirm, 100ms},
          {Step::Raise, page, K::Alert, 110ms},
          {Step::Answer, page, K::Alert, 200ms},
          // Then the page goes on asking without end.
          {Step::Raise, page, K::Alert, 210ms, A::Ask, true},
          {Step::Answer, page, K::Alert, 300ms}, // not ticked
          {Step::Raise, page, K::Alert, 310ms, A::Ask, true}});
    // The gap runs from an answer to the next raise: 500 ms keeps the run, a full second (answer
    // at 2 s, prompt at 3 s) starts a new one, and 999 ms keeps it. So the prompt and the alerts
    // at 4999 ms and 5500 ms are the three.
    play("a second or more between them starts the run again",
         {{Step::Raise},
          {Step::Answer, page, K::Confirm, 1s},
          {Step::Raise, page, K::Confirm, 1500ms},
          {Step::Answer, page, K::Confirm, 2s},
          {Step::Raise, page, K::Prompt, 3s},
          {Step::Answer, page, K::Prompt, 4s},
          {Step::Raise, page, K::Alert, 4999ms},
          {Step::Answer, page, K::Alert, 5s},
          {Step::Raise, page, K::Alert, 5500ms, A::Ask, true}});
    // The leave question neither counts in the run nor breaks it: the alerts at 0, 1200 and 1400
    // ms make the three.
    play("the leave question counts not as the page's",
         {{Step::Raise},
          {Step::Answer, page, K::Alert, 1s},
          {Step::Raise, page, K::LeavePage, 1s},
          {Step::Answer, page, K::LeavePage, 1100ms},
          {Step::Raise, page, K::Alert, 1200ms},
          {Step::Answer, page, K::Alert, 1300ms},
          {Step::Raise, page, K::Alert, 1400ms, A::Ask, true}});
    play("a new page forgets the run", {{Step::Raise},
                                        {Step::Answer},
                                        {Step::Raise},
                                        {Step::Answer},
                                        {Step::NewPage},
                                        {Step::Raise}});
}

TEST(DialogRules, EachSourceIsStoppedApart) {
    // After the ad frame is stopped, the page, the other frame and unmarked dialogs are each
    // raised once without the box, since each starts its own run.
    play("a frame of another origin stopped leaves the page and other frames alone",
         {{Step::StopRun, ad},
          {Step::Raise, ad, K::Alert, 0ms, A::Cancel},
          // The page's own run is its own: no box, although the frame's came just before.
          {Step::Raise, page, K::Confirm, 10ms},
          {Step::Answer, page, K::Confirm, 20ms},
          {Step::Raise, pay, K::Alert, 30ms},
          {Step::Answer, pay, K::Alert, 40ms},
          {Step::Raise, unknown, K::Prompt, 50ms},
          {Step::Answer, unknown, K::Prompt, 60ms},
          {Step::Raise, ad, K::Confirm, 1h, A::Cancel}});
    play("the page stopped leaves the frames alone",
         {{Step::StopRun},
          {Step::Raise, page, K::Confirm, 0ms, A::Cancel},
          {Step::Raise, ad},
          {Step::Answer, ad},
          {Step::Raise, unknown},
          {Step::Answer, unknown}});
    play("dialogs without a mark are a source of their own",
         {{Step::StopRun, unknown},
          {Step::Raise, unknown, K::Alert, 0ms, A::Cancel},
          {Step::Raise, page}});
}

TEST(DialogRules, WhatTheUserDoesOnThePageBringsThePagesDialogsBack) {
    // A user action clears the page's stop and its run, so the confirm at 20 ms and the alert at
    // 40 ms are asked without the box, while the ad frame stays stopped.
    play("a click after the page's stop",
         {{Step::StopRun},
          {Step::StopRun, ad},
          {Step::Raise, page, K::Confirm, 10ms, A::Cancel},
          {Step::UserActed},
          // "¿Anular venta?": the answer to the click, in no run.
          {Step::Raise, page, K::Confirm, 20ms},
          {Step::Answer, page, K::Confirm, 30ms},
          {Step::Raise, page, K::Alert, 40ms},
          {Step::Answer, page, K::Alert, 50ms},
          // Nothing tells which frame the user acted on: the frame stays stopped.
          {Step::Raise, ad, K::Alert, 60ms, A::Cancel}});
    // Two alerts and then a user action: the third alert starts a new run and gets no box.
    play("a click ends the page's run", {{Step::Raise},
                                         {Step::Answer},
                                         {Step::Raise},
                                         {Step::Answer},
                                         {Step::UserActed},
                                         {Step::Raise},
                                         {Step::Answer},
                                         {Step::Raise}});
}

TEST(DialogRules, TheApplicationsOwnAlertsAreNeverStoppedNorDropped) {
    // The app's alerts are asked while the page is stopped, and a ticked box on one of them stops
    // nothing; the page stays cancelled.
    play("the page's dialogs stopped", {{Step::StopRun},
                                        {Step::Raise, app},
                                        {Step::Answer, app},
                                        {Step::Raise, app},
                                        // Its box could not be ticked: it has none.
                                        {Step::Stop, app},
                                        {Step::Raise, app},
                                        {Step::Answer, app},
                                        {Step::Raise, app},
                                        {Step::Answer, app},
                                        {Step::Raise, page, K::Alert, 0ms, A::Cancel}});
    // While any dialog is open, a further app alert gets Later and a page dialog gets Cancel. Once
    // the open dialog is answered, the app's alert is asked.
    play("another dialog open", {{Step::Raise, ad, K::Confirm},
                                 {Step::Raise, app, K::Alert, 0ms, A::Later},
                                 {Step::Raise, app, K::Alert, 0ms, A::Later},
                                 {Step::Answer, ad, K::Confirm},
                                 {Step::Raise, app},
                                 {Step::Raise, app, K::Alert, 0ms, A::Later},
                                 {Step::Raise, page, K::Confirm, 0ms, A::Cancel},
                                 {Step::Answer, app},
                                 {Step::Raise, app},
                                 {Step::Answer, app},
                                 {Step::Raise, page, K::LeavePage},
                                 {Step::Raise, app, K::Alert, 0ms, A::Later},
                                 {Step::Answer, page, K::LeavePage},
                                 {Step::Raise, app}});
    play("behind the notice", {{Step::Raise, app, K::Alert, 0ms, A::Ask, false, true}});
}

TEST(DialogRules, OneAtATimeAndNoQuestionForAPageAlreadyLeft) {
    // While a leave question is open, every other dialog from the page or a frame is cancelled,
    // including a second leave question. Once it is answered, a new one is asked.
    play("a second leave question while one is open stays",
         {{Step::Raise, page, K::LeavePage},
          {Step::Raise, page, K::LeavePage, 0ms, A::Cancel},
          {Step::Raise, page, K::Alert, 0ms, A::Cancel},
          {Step::Raise, ad, K::Alert, 0ms, A::Cancel},
          {Step::Answer, page, K::LeavePage},
          {Step::Raise, page, K::LeavePage}});
    // With the page already left, the leave question is accepted unseen and nothing is recorded,
    // so the one at 30 s is accepted too. At 60 s, with the page not left, it is asked.
    play("the page behind the notice is left without a question",
         {{Step::Raise, page, K::LeavePage, 0ms, A::Accept, false, true},
          {Step::Raise, page, K::LeavePage, 30s, A::Accept, false, true},
          // Its own dialogs still come.
          {Step::Raise, page, K::Alert, 31s, A::Ask, false, true},
          {Step::Answer, page, K::Alert, 32s},
          {Step::Raise, page, K::LeavePage, 60s}});
}

} // namespace
} // namespace tela
