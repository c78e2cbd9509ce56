#pragma once

// The update check at start-up and from the Help menu: one object per check,
// which handles its own result and then goes. A newer version that the user
// has not chosen to skip (the menu's check ignores the skip) goes to the
// new-version window with the first Debian package among the offered
// downloads; the menu's check also says when the copy is up to date or the
// check failed. Every handled result stamps "Last_Update_Check".
//
// On this platform the installer picked is the first address ending in
// ".deb" (letter case ignored), the package the user installs here.

#include <QPointer>

#include "MacPADVersionCheckSocket.h"

class OnOpenVersionCheck final : public MacPADVersionCheckSocket
{
    Q_OBJECT
public:
    explicit OnOpenVersionCheck(QObject *parent = nullptr);
    ~OnOpenVersionCheck() override;

    bool SurpressMessages = false;
    bool AlwaysCheckForNewVersion = false;
    QPointer<QTimer> logTimer;

    // The quiet check of start-up and the check from the menu. The object
    // lives until its result is handled, then deletes itself.
    static OnOpenVersionCheck *startAtLaunch(const QString &feedUrl, const QString &version);
    static OnOpenVersionCheck *startFromMenu(const QString &feedUrl, const QString &version);

    // The first address whose last four characters are ".deb", letter case
    // ignored; empty when none.
    static QString pickInstaller(const QStringList &addresses);

    // The handler of Finished.
    void Event_Finished(qint64 code);

private:
    static OnOpenVersionCheck *start(const QString &feedUrl, const QString &version, bool quiet);
    void stamp();
    void deferToMainThread();
};
