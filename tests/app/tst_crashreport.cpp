/*
 * Follows an exception from the throw to the crash report and on to the choice of keeping the
 * program open or quitting. The traced helper makes exceptions that carry a call trace,
 * HandleException turns them into report text, and a callback set with setCrashWindows stands in
 * for the windows: true keeps the program open, false ends it. That callback and the crashed flag
 * are shared by the whole process, so the fixture clears the callback after each test.
 */
#include <sys/wait.h>
#include <unistd.h>

#include "AppFixture.h"
#include "app/App.h"
#include "app/GlobalMethods.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
// Error is the concrete class, so the throw keeps it and the report can name IOException although
// the handler below catches the base class.
template<typename Error>
std::exception_ptr traced(Error error, const QStringList &locations)
{
    try {
        try {
            throw error;
        } catch (RuntimeException &e) {
            // The exception is caught by reference and each location is added to that same object.
            // Cascade may throw in its turn, so each call has its own handler; without it the loop
            // would end at the first location.
            for (const QString &location : locations) {
                try {
                    RuntimeExceptionPlus::Cascade(e, location);
                } catch (RuntimeException &) {
                }
            }
            // Once the inner handlers are done, the bare throw sends on the outer exception with
            // its concrete type, not a copy cut down to RuntimeException.
            throw;
        }
    } catch (...) {
        return std::current_exception();
    }
}

class CrashHandling : public AppFixture
{
protected:
    void TearDown() override
    {
        // The callbacks capture locals of the test body by reference, so none may outlive the
        // test.
        GlobalMethods::setCrashWindows({});
        AppFixture::TearDown();
    }
};
} // namespace

TEST(CrashReportText, IsBuiltFromItsPartsInOrder)
{
    // The trace brings its own leading line break, which is why "\n\r\n" stands between the type
    // and App.Open.
    const QString withMessage = GlobalMethods::CrashReportText(u"IOException"_qs, u"\r\nApp.Open"_qs,
        {u"frame 1"_qs, u"frame 2"_qs}, u"disk full"_qs, 28, u"newest\r\nolder"_qs);
    EXPECT_EQ(withMessage,
        u"Error Type: IOException\n\r\nApp.Open\n-------\nframe 1\nframe 2\n\nError Message: disk full\n\n"
        "Error Number: 28\n\n-------\nDebug Log\n\nnewest\r\nolder"_qs);

    const QString bare = GlobalMethods::CrashReportText(u"RuntimeException"_qs, {}, {u"frame"_qs}, {}, 0, {});
    EXPECT_EQ(bare, u"Error Type: RuntimeException\n\n-------\nframe\n\nError Number: 0\n\n-------\nDebug Log\n\n"_qs)
        << "no trace leaves the second line empty; no message leaves its part out";
}

TEST_F(CrashHandling, TheReportCarriesTheExceptionAndTheFlagClearsOnKeepOpen)
{
    RuntimeExceptionPlus::DebugLog(u"before the crash"_qs);
    QString report;
    GlobalMethods::setCrashWindows([&](const QString &text) {
        report = text;
        // The flag is up while the windows show and down again once the callback has answered
        // true.
        EXPECT_TRUE(GlobalMethods::appCrashed());
        return true;
    });
    EXPECT_TRUE(GlobalMethods::HandleException(traced(IOException(u"disk full"_qs, 28), {u"App.Open"_qs})));
    EXPECT_TRUE(report.startsWith(u"Error Type: IOException\n\r\nApp.Open\n-------\n"_qs)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"\n\nError Message: disk full\n\nError Number: 28\n\n-------\nDebug Log\n\n"_qs));
    EXPECT_TRUE(report.contains(u"before the crash"_qs));
    EXPECT_FALSE(GlobalMethods::appCrashed());
    EXPECT_TRUE(GlobalMethods::HandleException(traced(RuntimeException(), {}))) << "a later error gets its own report";
}

TEST_F(CrashHandling, AnErrorWhileTheReportIsUpIsRecordedAndTheWindowsStay)
{
    // An emptied log ensures that the text looked for at the end was written during this test.
    RuntimeExceptionPlus::ClearDebugLog();
    bool inner = false;
    int shown = 0;
    GlobalMethods::setCrashWindows([&](const QString &) {
        ++shown;
        // Calls the handler again from inside its own callback, as an error raised by an open
        // crash window would.
        inner = GlobalMethods::HandleException(traced(RuntimeException(u"second"_qs), {}));
        return true;
    });
    EXPECT_TRUE(GlobalMethods::HandleException(traced(RuntimeException(u"first"_qs), {})));
    // Handled (no declined error to end the event loops), with no second set of windows.
    EXPECT_TRUE(inner);
    EXPECT_EQ(shown, 1);
    // No reporter window is up here, so the debug log has it.
    EXPECT_TRUE(RuntimeExceptionPlus::GetDebugLog().contains(u"Error Message: second"_qs));
}

TEST_F(CrashHandling, AFailureOfTheCrashWindowsDoesNotLeaveEveryLaterErrorDeclined)
{
    // The return type is spelled out because a body that only throws would be deduced as void.
    GlobalMethods::setCrashWindows([](const QString &) -> bool { throw RuntimeException(u"no window"_qs); });
    EXPECT_THROW(GlobalMethods::HandleException(traced(RuntimeException(), {})), RuntimeException);
    // A flag left up would make the next error look like one raised during a report, so it must
    // come down on the throwing path too.
    EXPECT_FALSE(GlobalMethods::appCrashed());

    App app;
    EXPECT_FALSE(app.Event_UnhandledException(traced(RuntimeException(), {})))
        << "the application's event declines when the handler itself fails";
    GlobalMethods::setCrashWindows([](const QString &) { return true; });
    EXPECT_TRUE(app.Event_UnhandledException(traced(RuntimeException(), {})));
}

TEST_F(CrashHandling, ForceQuitEndsTheProcessWithAnErrorCode)
{
    // Force quit ends the process that calls it, so it runs in a child and the parent reads the
    // exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GlobalMethods::setCrashWindows([](const QString &) { return false; });
        // Not expected to return. If it does, _exit stops the child with 99 before it can run on
        // into the remaining tests.
        GlobalMethods::HandleException(traced(RuntimeException(u"fatal"_qs), {}));
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, so a child killed by a signal has to
    // fail here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), GlobalMethods::kForceQuitExitCode);
    EXPECT_NE(GlobalMethods::kForceQuitExitCode, 0);
}
