// The upload engine without servers: paths and addresses, the transfer
// object's progress messages, the queue's classes of results, the message
// hub, the probe's readings and its relay.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include "PublishTestTools.h"
#include "TestSupport.h"
#include "publish/CURLMulti.h"
#include "publish/ThreadCurlWork.h"
#include "publish/UploadCURL.h"
#include "publish/UploadPaths.h"
#include "publish/curlFTPGMTOffset.h"

// A file's address comes from its path below the local folder; every
// character a name may hold reaches the address encoded, so the server gets
// the name back as it is.
TEST(UploadPaths, RelativePathsAreEncodedOnlyInTheAddress)
{
    // A case without an encoded text expects relativePath to refuse the file, which is a different
    // result from an empty path.
    struct Case {
        const char *base, *file;
        std::optional<const char *> encoded;
    };
    // Being below the folder is a matter of whole path parts, not of text: /sibling/x.xml starts
    // with /s but lies outside it, and /s itself is no file below /s. Dot parts are resolved
    // first, so /s/./sub/../y.xml gives y.xml. The % in 100% has to become %25, or the server
    // would read it as the start of an escape.
    const Case cases[] = {
        {"/home/u/Velmora Maps/example.com", "/home/u/Velmora Maps/example.com/sitemap.xml", "sitemap.xml"},
        {"/home/u/Velmora Maps/example.com/", "/home/u/Velmora Maps/example.com/a b/c d.xml", "a%20b/c%20d.xml"},
        {"/s", "/s/100%/x#1?.xml", "100%25/x%231%3F.xml"},
        {"/s", "/s/ünï/日本.xml", "%C3%BCn%C3%AF/%E6%97%A5%E6%9C%AC.xml"},
        {"/s", "/s/./sub/../y.xml", "y.xml"},
        {"/s/sub", "/s/other.xml", std::nullopt},
        {"/s", "/sibling/x.xml", std::nullopt},
        {"/s", "/s", std::nullopt},
        {"", "/s/x.xml", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<QString> relative =
            UploadPaths::relativePath(QString::fromUtf8(c.base), QString::fromUtf8(c.file));
        // Has to stop the test on a mismatch: the comparison below looks at relative alone before
        // it dereferences both optionals.
        ASSERT_EQ(relative.has_value(), c.encoded.has_value()) << c.file;
        if (relative) {
            EXPECT_EQ(UploadPaths::encodePath(*relative), QString::fromUtf8(*c.encoded)) << c.file;
        }
    }
    // A host already in brackets must not be wrapped a second time, and a plain name stays as it
    // is.
    EXPECT_EQ(UploadPaths::hostForAddress(QStringLiteral("::1")), QStringLiteral("[::1]"));
    EXPECT_EQ(UploadPaths::hostForAddress(QStringLiteral("[::1]")), QStringLiteral("[::1]"));
    EXPECT_EQ(UploadPaths::hostForAddress(QStringLiteral("ftp.example.com")), QStringLiteral("ftp.example.com"));
}

// Address and port are checked together, because GetFTPURL can write a port back into the manager
// as well as answer the address.
TEST(UploadManager, BuildsTheServerAddress)
{
    struct Case {
        int type, port;
        const char *path, *address;
        int portAfter;
    };
    // Types 0 and 1 give ftp, 2 gives sftp and 7 no scheme at all. With port 0, type 0 leaves the
    // port out and keeps 0, while type 1 puts 21 both in the address and in Port. The path ends in
    // one slash however it was given: an empty path and / come out alike, and public_html/ gets no
    // second slash.
    const Case cases[] = {
        {0, 21, "", "ftp://host:21/", 21},
        {0, 0, "/webroot", "ftp://host/webroot/", 0},
        {1, 0, "public_html/", "ftp://host:21/public_html/", 21},
        {2, 22, "www/site", "sftp://host:22/www/site/", 22},
        {0, 2121, "/", "ftp://host:2121/", 2121},
        {7, 0, "x", "host/x/", 0},
        {0, 21, "public_html/Velmora Maps#1", "ftp://host:21/public_html/Velmora%20Maps%231/", 21},
    };
    for (const Case &c : cases) {
        curlFTPManager m;
        m.Server = QStringLiteral("host");
        m.ConnectionType = c.type;
        m.Port = c.port;
        m.DefaultPath = QString::fromLatin1(c.path);
        EXPECT_EQ(m.GetFTPURL(), QString::fromLatin1(c.address));
        EXPECT_EQ(m.Port, c.portAfter) << c.address;
    }
    // The connection type stays at its default here, which has to give ftp. Without brackets the
    // colons of ::1 would run into the one before the port.
    curlFTPManager m;
    m.Server = QStringLiteral("::1");
    m.Port = 2121;
    EXPECT_EQ(m.GetFTPURL(), QStringLiteral("ftp://[::1]:2121/"));
}

// Feeds the progress handler by hand and reads the recorded messages. The first two numbers are
// the download's total and current bytes, the next two the upload's; the transfer turns them into
// the change since its last report.
TEST(UploadCURL, ProgressMessagesCarryDifferences)
{
    RecordingMessenger rec;
    UploadCURL t;
    t.ID = 4;
    t.myFile = QStringLiteral("/x/a.xml");
    // No receiver: nothing is sent and nothing remembered.
    t.Event_Progress(0, 0, 100, 70, 0);
    t.myCaller = &rec;
    // The upload option selects which pair is reported: the upload's while it is set, the
    // download's after it is cleared further down.
    t.setOptionUpload(true);
    t.Event_Progress(0, 0, 100, 40, 0);
    t.Event_Progress(0, 0, 100, 90, 0);
    // A new attempt counts from 0 again: the change is negative.
    t.Event_Progress(0, 0, 100, 10, 0);
    t.setOptionUpload(false);
    t.Event_Progress(50, 30, 0, 0, 0);
    // The finished message carries the bare result code as its value, not a map like the progress
    // messages.
    t.Event_Finished(28);
    ASSERT_EQ(rec.names(),
        QStringList({QStringLiteral("FTP_UploadProgressChanged"), QStringLiteral("FTP_UploadProgressChanged"),
            QStringLiteral("FTP_UploadProgressChanged"), QStringLiteral("FTP_DownloadProgressChanged"),
            QStringLiteral("FTP_IndividualFileUploaded")}));
    // The first report has nothing to measure a time from, so secondsChange is missing. Its change
    // is 40 - 0 = 40; had the call without a receiver been remembered, it would be 40 - 70 = -30.
    const QVariantMap first = rec.messages.at(0).second.toMap();
    EXPECT_FALSE(first.contains(QStringLiteral("secondsChange")));
    EXPECT_EQ(first.value(QStringLiteral("transferChange")).toLongLong(), 40);
    EXPECT_EQ(first.value(QStringLiteral("ID")).toLongLong(), 4);
    EXPECT_EQ(first.value(QStringLiteral("localFile")).toString(), QStringLiteral("/x/a.xml"));
    const QVariantMap second = rec.messages.at(1).second.toMap();
    EXPECT_TRUE(second.contains(QStringLiteral("secondsChange")));
    // Zero is allowed, since both calls may fall within one tick of the clock.
    EXPECT_GE(second.value(QStringLiteral("secondsChange")).toDouble(), 0.0);
    // 90 - 40 = 50 here, then 10 - 90 = -80 for the new attempt.
    EXPECT_EQ(second.value(QStringLiteral("transferChange")).toLongLong(), 50);
    EXPECT_EQ(rec.messages.at(2).second.toMap().value(QStringLiteral("transferChange")).toLongLong(), -80);
    const QVariantMap download = rec.messages.at(3).second.toMap();
    EXPECT_EQ(download.value(QStringLiteral("transferTotal")).toLongLong(), 50);
    EXPECT_EQ(download.value(QStringLiteral("transferCurrent")).toLongLong(), 30);
    EXPECT_EQ(rec.messages.at(4).second.toLongLong(), 28);
}

// Every result code lands in one class. A fatal class ends the run at once:
// the file waiting behind gets its outcome too, and the run its end.
TEST(CURLMulti, ClassesEveryResult)
{
    // A real file is needed: its four bytes are the fileLength checked for the successful case.
    QTemporaryDir dir;
    const QString file = sourceFile(dir.filePath(QStringLiteral("a.xml")), "<x/>");
    // What follows the class's own message in a fatal case: one failure for each of the two files,
    // then the end of the run.
    const QStringList fatalEnd = {
        QStringLiteral("FTP_UploadFailed"), QStringLiteral("FTP_UploadFailed"), QStringLiteral("FTP_UploadIncomplete")};
    auto with = [](const char *first, const QStringList &rest) {
        return QStringList {QString::fromLatin1(first)} + rest;
    };
    // The messages are the whole sequence expected, so an extra message fails the case just as a
    // missing one does.
    struct Case {
        int code;
        const char *url;
        QStringList messages;
    };
    // Codes with a single message leave the other file waiting: a retry, a failure of this file
    // alone, or a question. The scheme matters too, as 60 asks on an ftp address but is fatal on
    // an sftp one.
    const Case cases[] = {
        {0, "ftp://h/a.xml", {QStringLiteral("FTP_FileUploaded")}},
        {1, "ftp://h/a.xml", with("UnsupportedProtocol", fatalEnd)},
        {2, "ftp://h/a.xml", with("FTP_FatalError", fatalEnd)},
        {3, "ftp://h/a.xml", with("FTP_FatalError", fatalEnd)},
        {6, "ftp://h/a.xml", with("ServerInfo_Error", fatalEnd)},
        {7, "ftp://h/a.xml", {QStringLiteral("FTP_UploadErrorRetry")}},
        {9, "ftp://h/a.xml", {QStringLiteral("FTP_UploadErrorRetry")}},
        {17, "ftp://h/a.xml", {QStringLiteral("FTP_UploadFailed")}},
        {18, "ftp://h/a.xml", {QStringLiteral("FTP_UploadErrorRetry")}},
        {21, "ftp://h/a.xml", {QStringLiteral("FTP_UploadFailed")}},
        {25, "ftp://h/a.xml", {QStringLiteral("FTP_UploadFailed")}},
        {28, "ftp://h/a.xml", with("FTP_FatalError", fatalEnd)},
        {55, "ftp://h/a.xml", {QStringLiteral("FTP_UploadErrorRetry")}},
        {56, "ftp://h/a.xml", {QStringLiteral("FTP_UploadErrorRetry")}},
        // A certificate (FTPS) or a host key (SFTP) is asked about; a
        // certificate whose key is pinned and has changed too.
        {60, "ftp://h/a.xml", {QStringLiteral("FTP_CertificateQuestion")}},
        {90, "ftp://h/a.xml", {QStringLiteral("FTP_CertificateQuestion")}},
        {60, "sftp://h/a.xml", with("FTP_FatalError", fatalEnd)},
        {64, "ftp://h/a.xml", with("FTP_FatalError", fatalEnd)},
        {67, "ftp://h/a.xml", with("ServerInfo_LoginFailed", fatalEnd)},
        {78, "ftp://h/a.xml", {QStringLiteral("FTP_UploadFailed")}},
    };
    for (const Case &c : cases) {
        RecordingMessenger rec;
        CURLMulti q;
        q.myCaller = &rec;
        q.beginRun(2);
        // The second file waits; nothing starts it here.
        q.setPaused(true);
        // adopt takes over the transfer and hands back a plain pointer. After the result is
        // delivered the test reads only the queue and the recorded messages, not the transfers.
        UploadCURL *t = q.adopt(std::make_unique<UploadCURL>());
        t->ID = 3;
        t->myFile = file;
        t->setOptionURL(QString::fromLatin1(c.url));
        UploadCURL *waiting = q.adopt(std::make_unique<UploadCURL>());
        waiting->ID = 4;
        waiting->myFile = file;
        q.FilesToUpload.append(waiting);
        // Delivers the result directly, without a connection, so that codes which are hard to
        // provoke on a network can be checked as well.
        q.Event_TransferFinished(t, c.code, 0);
        EXPECT_EQ(rec.names(), c.messages) << c.code << c.url;
        EXPECT_EQ(q.TransfersDone, c.code == 0 ? 1 : 0) << c.code;
        if (c.code == 0) {
            const QVariantMap v = rec.messages.first().second.toMap();
            EXPECT_EQ(v.value(QStringLiteral("remotePath")).toString(), QStringLiteral("ftp://h/a.xml"));
            EXPECT_EQ(v.value(QStringLiteral("fileLength")).toULongLong(), 4u);
        }
        // Four messages occur in the fatal cases alone: the class's message and the three of
        // fatalEnd.
        if (c.messages.size() == 4) {
            // The file that ended the run first, then the one that waited.
            EXPECT_EQ(rec.messages.at(1).second.toMap().value(QStringLiteral("ID")).toLongLong(), 3) << c.code;
            EXPECT_EQ(rec.messages.at(2).second.toMap().value(QStringLiteral("ID")).toLongLong(), 4) << c.code;
            // The waiting file was not tried, yet it fails with the code that ended the run.
            EXPECT_EQ(rec.messages.at(2).second.toMap().value(QStringLiteral("error")).toLongLong(), c.code);
            // The value of the closing message is the number of failed files, here both.
            EXPECT_EQ(rec.messages.at(3).second.toLongLong(), 2) << c.code;
            EXPECT_FALSE(q.isRunning()) << c.code;
        }
    }
}

// A question holds the run; the answer sends the files that waited again, or
// fails them and every other file.
TEST(CURLMulti, AnAnsweredQuestionGoesOnOrEndsTheRun)
{
    QTemporaryDir dir;
    const QString file = sourceFile(dir.filePath(QStringLiteral("a.xml")), "<x/>");
    // Both answers start from the same state: one file whose result raised the question and one
    // that has not been started.
    for (const bool accepted : {true, false}) {
        RecordingMessenger rec;
        CURLMulti q;
        q.myCaller = &rec;
        q.beginRun(2);
        // Room for both files at once, so that an accepted answer can start the two of them
        // together.
        q.setMaxTotalConnections(2);
        int started = 0;
        // Counts the transfers the queue starts, whatever becomes of their connections.
        q.beforeStart = [&started](UploadCURL &) { ++started; };
        UploadCURL *t = q.adopt(std::make_unique<UploadCURL>());
        t->ID = 0;
        t->myFile = file;
        // Never reached: the test stops what it starts.
        t->setOptionURL(QStringLiteral("ftp://127.0.0.1:9/a.xml"));
        UploadCURL *waiting = q.adopt(std::make_unique<UploadCURL>());
        waiting->ID = 1;
        waiting->myFile = file;
        waiting->setOptionURL(QStringLiteral("ftp://127.0.0.1:9/b.xml"));
        q.FilesToUpload.append(waiting);
        // Paused while the result comes in, because the refill runs before the result is read and
        // would start the waiting file too early. Once the pause is lifted, the open question
        // alone holds the run.
        q.setPaused(true);
        q.Event_TransferFinished(t, CURLE_PEER_FAILED_VERIFICATION, 0);
        q.setPaused(false);
        EXPECT_TRUE(q.isAsking());
        // Nothing starts while the question is open.
        EXPECT_EQ(started, 0);
        // Drops the question's message, so that what is checked below comes from the answer alone.
        rec.messages.clear();
        q.answerQuestion(accepted);
        if (accepted) {
            // Accepting is silent. The file that was refused and the one that waited are both
            // started, hence 2.
            EXPECT_TRUE(rec.messages.isEmpty());
            EXPECT_EQ(started, 2);
            EXPECT_EQ(q.CURLs().size(), 2);
            EXPECT_TRUE(q.isRunning());
        } else {
            // Refusing has the same shape as a fatal result: a failure for each file, then the end
            // of the run.
            EXPECT_EQ(rec.names(),
                QStringList({QStringLiteral("FTP_UploadFailed"), QStringLiteral("FTP_UploadFailed"),
                    QStringLiteral("FTP_UploadIncomplete")}));
            EXPECT_TRUE(rec.messages.at(0)
                            .second.toMap()
                            .value(QStringLiteral("ErrorMessage"))
                            .toString()
                            .startsWith(QStringLiteral("The server was not trusted")));
            EXPECT_FALSE(q.isRunning());
        }
        // After an accepted answer two transfers are still under way; they are removed so that
        // none reports into a round that is over.
        q.RemoveAll();
    }
}

// The refill runs before the result is read, takes from the front, and tops
// the multi handle up to one transfer a connection.
TEST(CURLMulti, RefillTopsUpFromTheFrontBeforeTheResultIsRead)
{
    QTemporaryDir dir;
    RecordingMessenger rec;
    CURLMulti q;
    q.myCaller = &rec;
    q.beginRun(10);
    q.setMaxTotalConnections(2);
    // A minute is far longer than the test runs, so the failed transfer cannot come back into the
    // list before it is checked.
    q.RetryPauseMs = 60 * 1000;
    QList<UploadCURL *> all;
    for (int i = 0; i < 10; ++i) {
        UploadCURL *t = q.adopt(std::make_unique<UploadCURL>());
        t->ID = i;
        t->myFile = sourceFile(dir.filePath(QStringLiteral("f%1.xml").arg(i)), "data");
        // Never reached: the test looks before the transfers report.
        t->setOptionURL(QStringLiteral("ftp://127.0.0.1:9/f.xml"));
        all.append(t);
        // The first two fill both connections at once, and the other eight wait in order of their
        // numbers.
        if (i < 2)
            ASSERT_TRUE(q.AddCURL(t));
        else
            q.FilesToUpload.append(t);
    }
    // Transfer 0 has ended and left the multi handle; 1 still runs.
    q.RemoveCURL(all.at(0));
    // Code 7 is one of those that are tried again, so the file gets a retry message and no
    // failure.
    q.Event_TransferFinished(all.at(0), 7, 0);
    QList<qint64> running;
    // The list holds pointers to the base class. The cast is valid because each transfer added
    // here is an UploadCURL.
    for (CURLSMBS *c : q.CURLs())
        running.append(static_cast<UploadCURL *>(c)->ID);
    // The place left by 0 went to 2, the front of the list: 1 and 2 run, 3 to 9 wait, and 0 is in
    // neither list.
    EXPECT_EQ(running, QList<qint64>({1, 2}));
    QList<qint64> waiting;
    for (UploadCURL *t : std::as_const(q.FilesToUpload))
        waiting.append(t->ID);
    // The failed transfer waits for its pause, not in the list yet.
    EXPECT_EQ(waiting, QList<qint64>({3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(rec.names(), QStringList({QStringLiteral("FTP_UploadErrorRetry")}));
    EXPECT_EQ(rec.messages.first().second.toMap().value(QStringLiteral("ID")).toLongLong(), 0);
    // Ends the two transfers still on the multi handle before the test's objects go.
    q.RemoveAll();
}

// A file that cannot be opened must count as failed. Sending it as empty would replace the
// server's copy with nothing.
TEST(CURLMulti, AnUnreadableFileFailsAndIsNeverSentEmpty)
{
    RecordingMessenger rec;
    CURLMulti q;
    q.myCaller = &rec;
    q.beginRun(1);
    UploadCURL *t = q.adopt(std::make_unique<UploadCURL>());
    t->myFile = QStringLiteral("/nonexistent/velmora/sitemap.xml");
    EXPECT_FALSE(q.ReadInFile(t));
    // True although the file cannot be read: the failure is told by messages, not by the return
    // value, and the transfer does not get onto the multi handle.
    EXPECT_TRUE(q.start(t));
    EXPECT_TRUE(q.CURLs().isEmpty());
    // Reported from the event loop, once the caller has finished its set-up.
    EXPECT_TRUE(rec.messages.isEmpty());
    // Waits for both messages, the failure and the end of the run, since the order of the two is
    // checked next.
    ASSERT_TRUE(TestSupport::waitFor([&rec] { return rec.messages.size() >= 2; }));
    ASSERT_EQ(rec.names(), QStringList({QStringLiteral("FTP_UploadFailed"), QStringLiteral("FTP_UploadIncomplete")}));
    // 26 is libcurl's code for a local file that could not be read.
    EXPECT_EQ(rec.messages.at(0).second.toMap().value(QStringLiteral("error")).toLongLong(), 26);
    EXPECT_EQ(rec.messages.at(1).second.toLongLong(), 1);
}

// Sends messages to the manager as a transfer would and compares the complete list of signals it
// emits, so an unexpected signal fails a case too.
TEST(MessageHub, TurnsMessagesIntoSignals)
{
    // One message with its value. The steps of a case go to the same manager in turn, which lets a
    // case check several messages together.
    struct Step {
        TransferMessage message;
        QVariant value;
    };
    struct Case {
        QList<Step> steps;
        QStringList expected;
    };
    // Builds the map that most file messages carry; login failures, status updates and counts have
    // a bare value instead.
    auto map = [](std::initializer_list<std::pair<const char *, QVariant>> entries) {
        QVariantMap m;
        for (const auto &[k, v] : entries)
            m.insert(QString::fromLatin1(k), v);
        return QVariant(m);
    };
    using M = TransferMessage;
    // The file does not exist. The hub has to take the name it shows, file.xml, from the path
    // text.
    const QString file = QStringLiteral("/no/such/file.xml");
    // Some messages are meant to pass without a signal: of the status updates 0, 5 and 2 only 2
    // shows a line, and the case with the empty list expects none at all. A login failure whose
    // value holds no number is reported with code 0, one with 67 keeps its code.
    const QList<Case> cases = {
        {{{M::ServerInfo_StatusUpdate, qint64(0)}, {M::ServerInfo_StatusUpdate, qint64(5)},
             {M::ServerInfo_StatusUpdate, qint64(2)}},
            {QStringLiteral("Status:Getting file listing...")}},
        {{{M::ServerInfo_LoginFailed, QString()}},
            {QStringLiteral("Status:Cancelled"), QStringLiteral("Status:Login failed"),
                QStringLiteral("LoginFailed:0")}},
        {{{M::ServerInfo_LoginFailed, qint64(67)}},
            {QStringLiteral("Status:Cancelled"), QStringLiteral("Status:Login failed"),
                QStringLiteral("LoginFailed:67")}},
        {{{M::ServerInfo_Error, QString()}}, {QStringLiteral("Status:Error getting server info: 0")}},
        {{{M::FTP_FatalError, map({{"result", qint64(28)}, {"ErrorMessage", QStringLiteral("stalled")}})},
             {M::FTP_FatalError, map({{"result", qint64(60)}, {"ErrorMessage", QString()}})}},
            {QStringLiteral("Status:Error publishing: 28"), QStringLiteral("ProtocolError:28"),
                QStringLiteral("Status:Error publishing: 60")}},
        {{{M::FTP_UploadErrorRetry, map({{"ID", qint64(3)}, {"localFile", file}, {"error", qint64(7)}})}},
            {QStringLiteral("Retry:3,7")}},
        {{{M::FTP_FileUploaded,
             map({{"ID", qint64(1)}, {"remotePath", QStringLiteral("ftp://h/file.xml")}, {"localFile", file},
                 {"fileLength", quint64(3)}})}},
            {QStringLiteral("Status:File Published: file.xml"), QStringLiteral("Uploaded:1")}},
        {{{M::FTP_UploadFailed,
              map({{"ID", qint64(2)}, {"localFile", file}, {"error", qint64(26)}, {"ErrorMessage", QString()}})},
             {M::FTP_UploadIncomplete, qint64(1)}},
            {QStringLiteral("Status:Upload failed: file.xml (26)"), QStringLiteral("Failed:2,26"),
                QStringLiteral("Status:Publishing ended: 1 files failed"), QStringLiteral("Incomplete:1")}},
        {{{M::FTP_IndividualFileUploaded, qint64(0)}, {M::UnsupportedProtocol, QString()},
             {M::ServerInfo_UploadProgressChanged, map({})}, {M::FTP_DownloadProgressChanged, map({})}},
            {}},
        {{{M::FTP_PausePublish, QString()}}, {QStringLiteral("Status:Publishing Paused")}},
        {{{M::FTP_UploadComplete, QString()}},
            {QStringLiteral("Status:Publishing Complete"), QStringLiteral("Finished")}},
    };
    for (const Case &c : cases) {
        // A new manager for each case, so that nothing kept from one case can change the signals
        // of the next.
        curlFTPManager m;
        ManagerLog log(m);
        // The manager answers false to each message sent here, whatever signals it emits.
        for (const Step &s : c.steps)
            EXPECT_FALSE(m.SendMessage(s.message, s.value));
        EXPECT_EQ(log.lines, c.expected) << messageName(c.steps.first().message);
    }
}

// The two running figures follow different rules: the speed needs a time interval, the byte count
// only the change.
TEST(MessageHub, CountsBytesAndRates)
{
    curlFTPManager m;
    ManagerLog log(m);
    // Without seconds the key is left out altogether, as in the first progress message of a
    // transfer.
    auto progress = [&m](qint64 current, qint64 change, std::optional<double> seconds) {
        QVariantMap v;
        v.insert(QStringLiteral("ID"), qint64(0));
        v.insert(QStringLiteral("localFile"), QStringLiteral("/no/such.xml"));
        v.insert(QStringLiteral("transferTotal"), qint64(1000));
        v.insert(QStringLiteral("transferCurrent"), current);
        v.insert(QStringLiteral("transferChange"), change);
        if (seconds)
            v.insert(QStringLiteral("secondsChange"), *seconds);
        m.SendMessage(TransferMessage::FTP_UploadProgressChanged, v);
    };
    // 100 bytes in 0.5 seconds make 200 bytes a second.
    progress(100, 100, 0.5);
    EXPECT_DOUBLE_EQ(m.intBytesPerSecond, 200.0);
    // No usable interval: the last speed stays.
    progress(150, 50, std::nullopt);
    EXPECT_DOUBLE_EQ(m.intBytesPerSecond, 200.0);
    // Both changes count, 100 + 50 = 150, although the second came without an interval.
    EXPECT_EQ(m.intTotalBytesPublishProgress, 150u);
    EXPECT_EQ(log.count(QStringLiteral("Progress:")), 0);
}

// Looks at the state straight after UploadFiles, without letting the event loop run, so the split
// between started and waiting files is still as the call left it.
TEST(UploadManager, StartsOneFileAConnectionAndQueuesTheRestThenStops)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 7; ++i)
        files.append(sourceFile(dir.filePath(QStringLiteral("site/f%1.xml").arg(i)), "x"));
    // Takes the place of f6.xml in the list, to have one file in a subfolder whose address must
    // keep the sub/ part.
    files[6] = sourceFile(dir.filePath(QStringLiteral("site/sub/page.xml")), "x");
    curlFTPManager m;
    ManagerLog log(m);
    // Nothing answers there; the run is stopped before the retries would end.
    m.Server = QStringLiteral("127.0.0.1");
    m.Port = 9;
    m.DefaultPath = QStringLiteral("public_html/");
    m.UsePassive = true;
    // Keeps a failed connection from being tried again while the state is checked.
    m.RetryPauseMs = 60 * 1000;
    m.UploadFiles(files, dir.filePath(QStringLiteral("site")), 2);
    // These signals come during the call itself, one Ready for each file with its place in the
    // list as its number.
    QStringList expected {QStringLiteral("Status:Collectiong files to publish...")};
    for (int i = 0; i < 7; ++i)
        expected.append(QStringLiteral("Ready:%1,%2").arg(i).arg(QFileInfo(files[i]).fileName()));
    expected.append(QStringLiteral("Status:Connecting to server..."));
    EXPECT_EQ(log.lines, expected);
    // Stops the test if there is no queue, as each check below goes through this pointer.
    ASSERT_TRUE(m.queue());
    // Two connections take files 0 and 1; the other five wait, led by number 2.
    EXPECT_EQ(m.queue()->CURLs().size(), 2);
    ASSERT_EQ(m.queue()->FilesToUpload.size(), 5);
    EXPECT_EQ(m.queue()->FilesToUpload.at(0)->ID, 2);
    EXPECT_EQ(
        m.queue()->FilesToUpload.at(4)->OptionURL(), QStringLiteral("ftp://127.0.0.1:9/public_html/sub/page.xml"));
    EXPECT_EQ(m.queue()->CURLs().at(0)->OptionURL(), QStringLiteral("ftp://127.0.0.1:9/public_html/f0.xml"));
    EXPECT_TRUE(m.IsWorking());
    // Stopping ends the run: every file has its outcome.
    log.lines.clear();
    // Ends the run during the call: the two started files and the five waiting ones all fail, and
    // the last signal gives their number.
    m.Disconnect();
    EXPECT_EQ(log.lines.first(), QStringLiteral("Status:Cancelled"));
    EXPECT_EQ(log.count(QStringLiteral("Failed:")), 7);
    EXPECT_EQ(log.lines.last(), QStringLiteral("Incomplete:7"));
    EXPECT_FALSE(m.IsWorking());
    EXPECT_TRUE(m.queue()->CURLs().isEmpty());
    // Puts the settings back as well: the port returns to 0 and passive mode is off.
    m.Reset();
    EXPECT_EQ(m.Port, 0);
    EXPECT_FALSE(m.UsePassive);
    EXPECT_FALSE(m.IsWorking());
}

// The offset is the probe's own time minus the time the server lists for the probe's file, in
// whole hours.
TEST(ServerProbe, ReadsTheClockOffsetFromTheListing)
{
    // A fixed time, so that the listed times below give known differences.
    const QDateTime now(QDate(2026, 12, 18), QTime(14, 30, 5));
    struct Case {
        const char *listing;
        double offset;
    };
    // The probe file's name is filled in for %1.
    const Case cases[] = {
        {"-rw-r--r--    1 1000     1000            4 Dec 18 12:30 %1\r\n", 2},
        {"-rw-r--r--    1 1000     1000            4 Dec 18 15:31 %1\n", -1},
        {"-rw-r--r-- 1 u g 4 Dec 18 13:30 %1\n-rw-r--r-- 1 u g 4 Dec 18 09:30 %1\n", 1},
        {"12-18-26  11:30AM                    4 %1\r\n", 3},
        {"-rw-r--r-- 1 u g 4 Dec 18 12:30 other.xml\n", 0},
        {"total 0\ngarbage line\n", 0},
    };
    for (const Case &c : cases) {
        curlFTPGMTOffset probe;
        probe.setCurrentDate(now);
        // The name depends on the date set just before, so it can be filled in only now.
        probe.FindGMTFile(QString::fromLatin1(c.listing).replace(QStringLiteral("%1"), probe.fileName()));
        EXPECT_EQ(probe.timeOffsetInHours(), c.offset) << c.listing;
    }
    curlFTPGMTOffset probe;
    probe.setCurrentDate(now);
    EXPECT_TRUE(probe.fileName().startsWith(QStringLiteral(".wd")));
    // Behind the three characters .wd the name is the number of seconds from the clock given to
    // the probe.
    EXPECT_EQ(probe.fileName().mid(3), QString::number(ProbeClock::secondsSince1904(now)));
    // The name is found without regard to case, for servers that list it in capitals: 14:30 less
    // 10:30 is 4.
    probe.FindGMTFile(QStringLiteral("-rw-r--r-- 1 u g 4 Dec 18 10:30 ") + probe.fileName().toUpper());
    EXPECT_EQ(probe.timeOffsetInHours(), 4);
}

// Whatever the server holds under that name gets parsed, so damaged or foreign content must leave
// the fields unset rather than half filled.
TEST(ServerProbe, ReadsTheSiteInformationFile)
{
    struct Case {
        const char *xml;
        const char *name, *id;
        QDateTime date;
    };
    // A missing element leaves its own field unset and keeps the others, and so does a date that
    // cannot be read. A file that breaks off inside siteName, or has another root element, gives
    // nothing at all.
    const Case cases[] = {
        {"<info><siteName>My Site</siteName><id>A-1</id><date>2026-11-02 08:09:10</date></info>", "My Site", "A-1",
            QDateTime(QDate(2026, 11, 2), QTime(8, 9, 10))},
        {"<info><siteName>S</siteName></info>", "S", "", QDateTime()},
        {"", "", "", QDateTime()},
        {"<info><siteName>unclosed", "", "", QDateTime()},
        {"<other><siteName>S</siteName></other>", "", "", QDateTime()},
        {"<info><siteName>S</siteName><date>yesterday</date></info>", "S", "", QDateTime()},
    };
    for (const Case &c : cases) {
        curlFTPGMTOffset probe;
        probe.parsePLSiteXMLFile(QByteArray(c.xml));
        EXPECT_EQ(probe.siteName(), QString::fromUtf8(c.name)) << c.xml;
        EXPECT_EQ(probe.siteId(), QString::fromUtf8(c.id)) << c.xml;
        EXPECT_EQ(probe.lastPublishDate(), c.date) << c.xml;
    }
}

// Covers both ways a message can leave the probe: straight to the receiver, or through the event
// loop once the relay has started.
TEST(ServerProbe, RelaysMessagesThroughTheEventLoop)
{
    using M = TransferMessage;
    RecordingMessenger rec;
    // True, so that an answer passed on from the receiver can be told from the false that a
    // relayed message returns.
    rec.answer = true;
    curlFTPGMTOffset probe;
    // Without a receiver the call throws instead of losing the message, so myCaller must be set
    // first.
    EXPECT_THROW(probe.DoStatusUpdate(M::ServerInfo_Error, 1), std::logic_error);
    probe.myCaller = &rec;
    // Direct: delivered at once with the receiver's answer.
    EXPECT_TRUE(probe.DoStatusUpdate(M::ServerInfo_Error, qint64(1)));
    ASSERT_EQ(rec.messages.size(), 1);
    rec.messages.clear();

    // From here on messages wait for the event loop, and the caller cannot get the receiver's
    // answer any more.
    probe.startRelayForTest();
    // Two kinds before the loop runs: only the second arrives (the first
    // would have come before it).
    EXPECT_FALSE(probe.DoStatusUpdate(M::ServerInfo_StatusUpdate, qint64(4)));
    EXPECT_FALSE(probe.DoStatusUpdate(M::ServerInfo_Finished, qint64(9)));
    EXPECT_TRUE(rec.messages.isEmpty());
    ASSERT_TRUE(TestSupport::waitFor([&] { return !rec.messages.isEmpty(); }));
    // The status update was replaced before the loop ran, so exactly one message arrives, with the
    // value 9.
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages.at(0).first, M::ServerInfo_Finished);
    EXPECT_EQ(rec.messages.at(0).second.toLongLong(), 9);
    // The same kind again is dropped while the relay lasts; the next kind
    // arrives, and the dropped one would have come before it.
    probe.DoStatusUpdate(M::ServerInfo_Finished, qint64(10));
    probe.DoStatusUpdate(M::ServerInfo_Error, qint64(1));
    ASSERT_TRUE(TestSupport::waitFor([&] { return rec.messages.size() >= 2; }));
    // Two in all, Finished with 9 and Error with 1. Had the repeated Finished with 10 been
    // relayed, it would stand second.
    ASSERT_EQ(rec.messages.size(), 2);
    EXPECT_EQ(rec.messages.at(1).first, M::ServerInfo_Error);
    EXPECT_EQ(rec.messages.at(1).second.toLongLong(), 1);
}

// With no files there is no transfer whose result could end the run, so it has to end by itself
// and still give the usual closing signals.
TEST(UploadManager, APublishOfNoFilesEnds)
{
    curlFTPManager m;
    ManagerLog log(m);
    m.UploadFiles({}, QString(), 2);
    // The end may come from the event loop, so the test waits for it instead of checking straight
    // after the call.
    ASSERT_TRUE(TestSupport::waitFor([&log] { return log.contains(QStringLiteral("Finished")); }));
    EXPECT_EQ(log.lines,
        QStringList(
            {QStringLiteral("Status:Collectiong files to publish..."), QStringLiteral("Status:Connecting to server..."),
                QStringLiteral("Status:Publishing Complete"), QStringLiteral("Finished")}));
    EXPECT_FALSE(m.IsWorking());
}
