#pragma once

// "Select Verification File": the user picks or drops a search engine's
// verification file (HTML or XML); "Publish…" has its name repaired
// (Trevik_Resources) and hands the one file to the publishing window for the
// site open in the main window, then closes. At most one is open;
// instance() returns it or makes one.

#include <functional>

#include "platform/gui/WindowMenuWindow.h"

class MessageReceiver;
class QLabel;
class QPushButton;
class cAppIcon;

class WNDVerificationFileName final : public WindowMenuWindow
{
    Q_OBJECT
public:
    struct Services {
        // The site open in the main window (its start URL, empty before any)
        // and the main window, which hears the publishing window's messages.
        std::function<QString()> currentURL;
        std::function<MessageReceiver *()> caller;
        // An open-file dialog for HTML and XML files; empty when cancelled.
        std::function<QString(QWidget *parent)> chooseFile;
        std::function<void(const QString &text)> message;
        std::function<void()> beep;
        // The program's manual.
        std::function<void()> openHelp;
    };
    static Services &services();

    // The open window, or a new, visible one.
    static WNDVerificationFileName *instance();
    static WNDVerificationFileName *existing();
    ~WNDVerificationFileName() override;

    // Records and shows the chosen file and enables "Publish…"; empty is ignored.
    void SetVerificationFile(const QString &file);
    QString VerificationFile() const { return m_file; }

    void PushButton1_Action();
    void PBPublishFTP_Action();
    void BevelButton1_Action();

    cAppIcon *cAppIcon1() const { return m_icon; }
    QLabel *StaticText1() const { return m_intro; }
    QPushButton *PushButton1() const { return m_choose; }
    QLabel *txtPath() const { return m_path; }
    QPushButton *BevelButton1() const { return m_help; }
    QPushButton *PBPublishFTP() const { return m_publish; }

    // A verification file is an HTML or an XML file.
    static bool isVerificationFile(const QString &file);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    WNDVerificationFileName();
    void Layout();
    void CreateControls();
    void AddMenuHandlers();

    QString m_file;
    cAppIcon *m_icon = nullptr;
    QLabel *m_intro = nullptr;
    QPushButton *m_choose = nullptr;
    QLabel *m_path = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_publish = nullptr;
};
