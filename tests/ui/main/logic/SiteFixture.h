#pragma once

// A real site database file, made as a scan makes it, with a few pages and a
// notifier that keeps the database layer's messages.

#include <QString>
#include <QStringList>

#include "TestSupport.h"
#include "crawl/SiteURLS.h"
#include "crawl/UserNotifier.h"

class RecordingNotifier final : public UserNotifier
{
public:
    void showMessage(const QString &text) override { messages << text; }
    QStringList messages;
};

class SiteFixture
{
public:
    SiteFixture();
    // Stores a page; the row id.
    qint64 page(const QString &link, const QString &modified = QStringLiteral("0"),
        const QString &frequency = QStringLiteral("0"), const QString &priority = QStringLiteral("0"),
        qint64 checked = 2, qint64 resultcode = 200);
    // The stored link, modified, frequency and priority of a row; empty when gone.
    QStringList row(qint64 rowId);
    // Makes every UPDATE of linksinfo that sets a link containing "fail" fail,
    // as a full disk or a locked file would, with the database's own message.
    void failUpdatesOf(const QString &marker);
    // Opens the file again, as the main window does after a scan.
    void reopen();

    TestSupport::PrivateHome home;
    RecordingNotifier notifier;
    SiteURLS site;
    QString file;
};
