// Asynchronous work on the UI thread: QCoro::Task<T> and our helpers.
//
// Conventions for every coroutine in the program:
// - A coroutine returns QCoro::Task<T> (QCoro::Task<> for none). Tasks start
//   at once and run until their first co_await that suspends.
// - Parameters are taken by value. A reference or a string view parameter
//   dangles after the first suspension; the one exception is a long-lived
//   service the caller keeps alive for the whole call (a Clock&). Lambdas that are coroutines capture
//   nothing: their captures die with the lambda object, not with the frame.
// - A member coroutine of a QObject takes an AsyncGuard (generation.h) at its
//   start and tests it after every co_await before it touches `this`.
// - Exceptions propagate through co_await like through a call. A task nobody
//   awaits goes to fireAndForget(), which logs what it throws; never just drop
//   a task that can fail.
// - Time comes from a Clock (defaultClock() or one handed in): now(),
//   co_await clock.delay(350ms), clock.singleShot / clock.periodic handles.
//   Never QTimer or QDateTime::currentDateTime directly.
// - To wait from plain code use blockingWait() (tests, tools) or probe() with
//   a VirtualClock. QCoro::waitFor of QCoro 0.8 never returns when the task
//   throws.
// - Callbacks become awaitable through a Completer; one call shared by
//   concurrent callers is a SharedCall; a time limit is withTimeout().
#pragma once

#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"
#include "platform/async/shared_call.h"
#include "platform/async/task_probe.h"
#include "platform/async/timeout_exception.h"
#include "platform/async/with_timeout.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>
