#pragma once

// The URLs a scan rejected, in a window of their own beside the main window:
// the main window's rejected-URL list (URL, referring page, reason, with the
// result code as the reason cell's tag), followed as it changes (a rescan,
// another site). Selecting a row shows the text of its result code under the
// list; a double click offers to open the referring page in the browser.
// The window keeps its place and size in the settings.

#include <functional>

#include <QPointer>

#include "platform/gui/WindowMenuWindow.h"

class AnchorLayout;
class Listbox;
class MegaListbox;
class QLabel;

class WNDRejectedURLs final : public WindowMenuWindow
{
    Q_OBJECT
public:
    static inline const QString kTopKey = QStringLiteral("WNDRejected_Top");
    static inline const QString kHeightKey = QStringLiteral("WNDRejected_Height");
    static inline const QString kWidthKey = QStringLiteral("WNDRejected_Width");
    static inline const QString kLeftKey = QStringLiteral("WNDRejected_Left");

    // The open window brought to the front, or a new, visible one filled
    // from `source` (the main window's rejected-URL list).
    static WNDRejectedURLs *instance(QWidget *parent, const Listbox *source);
    // The open window, or nullptr; never creates one.
    static WNDRejectedURLs *current();
    ~WNDRejectedURLs() override;

    // Asks whether to open the URL in the browser and opens it on Yes; the
    // application sets it to its own offer. The default asks with a plain
    // question box and opens http and https addresses only.
    static std::function<void(const QString &url, const QString &message)> ShowInWeb;

    MegaListbox *LSTErrors() const { return m_list; }
    QLabel *LBLErrorReason() const { return m_reason; }

    void LSTErrors_Change();
    void LSTErrors_DoubleClick(int row);

protected:
    void Open() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WNDRejectedURLs(QWidget *parent, const Listbox *source);
    void Layout();
    void CreateControls();
    void restoreGeometry();
    void copyRows();
    // The rows again from the source, once the source's changes have settled.
    void follow();

    QPointer<const Listbox> m_source;
    MegaListbox *m_list = nullptr;
    QLabel *m_reason = nullptr;
    AnchorLayout *m_anchors = nullptr;
    bool m_following = false;
};
