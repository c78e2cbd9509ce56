#pragma once

// The About box: the product picture, name, version and copyright, and an
// optional read-only credits area whose text may carry font-size tags.
// At most one exists; instance() returns the open one or makes one.
//
// Departures in the credits markup: a "<" without a ">" after it ends the
// markup pass (the text stays as it is from there), and a font size of 0
// stands for the area's own default size.

#include <QPointer>
#include <QWidget>

class AnchorLayout;
class QKeyEvent;
class QLabel;
class QTextEdit;

class AboutWindow final : public QWidget
{
    Q_OBJECT
public:
    static AboutWindow *instance();
    // The open window, if any.
    static AboutWindow *existing();
    ~AboutWindow() override;

    bool UseCredits = false;

    void Show(bool useCredits);
    void SetupWindow();
    void SetCreditsFieldText(const QString &text, bool useMarkup);

    QWidget *AppIconCanvas() const { return m_icon; }
    QLabel *StatAppName() const { return m_name; }
    QLabel *StatAppVersion() const { return m_version; }
    QTextEdit *EditAppCredits() const { return m_credits; }
    QLabel *StatAppCopyright() const { return m_copyright; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    AboutWindow();
    void _CreateControls0();
    void AddMenuHandlers();
    void StatAppVersion_Open();
    bool _FileClose_Action();

    QWidget *m_icon = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_version = nullptr;
    QTextEdit *m_credits = nullptr;
    QLabel *m_copyright = nullptr;
    AnchorLayout *m_anchors = nullptr;
};
