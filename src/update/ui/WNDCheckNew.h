#pragma once

// "Software Update": tells the user that a newer version is offered, with
// the release notes, and offers Install Update (the download window, or the
// product page when there is no package to download), Remind Me Later and
// Skip This Version (remembered in the settings for the start-up check).
//
// Feed text stays text: the notes go into a read-only plain-text area and
// the version into plain-text labels, so markup in the feed is shown, never
// rendered. A second NewVersion fills the sentence afresh from its text, so
// it always names the version that Skip This Version stores.

#include <QPointer>

#include "platform/gui/WindowMenuWindow.h"

class AnchorLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class cAppIconAnySize;

class WNDCheckNew final : public WindowMenuWindow
{
    Q_OBJECT
public:
    // The open window, or a new one, shown at once.
    static WNDCheckNew *instance(QWidget *parent = nullptr);
    // The open window or nullptr; never creates one.
    static WNDCheckNew *existing();
    ~WNDCheckNew() override;

    QString pNewVersion;
    QString pDownloadURL;
    QString pMoreInfo;

    QProgressBar *ProgressIndicator() const { return m_progress; }
    QLabel *TxtINfo() const { return m_info; }
    QLabel *s1(int index = 1) const { return index == 1 ? m_s1 : nullptr; }
    QPushButton *PBGetUpdate() const { return m_getUpdate; }
    QPushButton *PBRemindMeLater() const { return m_remind; }
    cAppIconAnySize *Canvas1() const { return m_icon; }
    QLabel *StaticText1() const { return m_heading; }
    QPushButton *PBSkipThisVersion() const { return m_skip; }
    QPlainTextEdit *EditField1() const { return m_notes; }
    QLabel *Label1() const { return m_noDataLoss; }

    // Fills the window for one offered version.
    void NewVersion(const QString &version, const QString &notes, const QString &pageUrl, const QString &downloadUrl);

    void PBGetUpdate_Action();
    void PBRemindMeLater_Action();
    void PBSkipThisVersion_Action();

protected:
    void Open() override;

private:
    explicit WNDCheckNew(QWidget *parent);
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void TxtINfo_Open();
    void StaticText1_Open();
    bool _FileCloseWindow_Action();
    bool _FileClose_Action();

    QProgressBar *m_progress = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_s1 = nullptr;
    QPushButton *m_getUpdate = nullptr;
    QPushButton *m_remind = nullptr;
    cAppIconAnySize *m_icon = nullptr;
    QLabel *m_heading = nullptr;
    QPushButton *m_skip = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QLabel *m_noDataLoss = nullptr;
    AnchorLayout *m_anchors = nullptr;
    // The sentence with the installed version filled in and "^0" still open.
    QString m_sentence;
};
