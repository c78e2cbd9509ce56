#pragma once

// The page editor: adds one page to a site's page list by hand, or edits
// the sitemap attributes (address, date modified, priority, change
// frequency) of one page or of several pages at once. It edits nothing
// itself: OK hands the values back in `u`, Cancel and the close box leave
// the caller with none. The address must be an http or https address
// inside the site, and every value one a sitemap can hold; OK refuses
// anything else and says why under the fields.
//
// The main window calls askAdd or askEdit, which run the whole exchange
// (open, wait, read the answer, close) and return the answer.

#include <functional>
#include <optional>

#include <QPointer>

#include "crawl/URLitem.h"
#include "platform/gui/WindowMenuWindow.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class SelectDateBevel;
class TextAreaUndo;
class cRetinaCanvas;

class WNDEditURL final : public WindowMenuWindow
{
    Q_OBJECT
public:
    // The open editor, or a new one over `parent`.
    static WNDEditURL *instance(QWidget *parent = nullptr);
    // Whether another page of the site already has an address.
    using AddressTaken = std::function<bool(const QString &url)>;
    // The answer of one add or edit, or none after Cancel. `siteURL` is the
    // site's start URL for the in-site test; `taken` refuses an address
    // another page has.
    static std::optional<URLitem> askAdd(QWidget *parent, const QString &siteURL, const AddressTaken &taken = {});
    static std::optional<URLitem> askEdit(
        const URLitem *item, QWidget *parent, const QString &siteURL, const AddressTaken &taken = {});
    ~WNDEditURL() override;

    // Shows the editor modally over `parent` and builds `u` when it returns.
    void AddURL(QWidget *parent);
    // The same, filled from `item` first (nullptr: as AddURL); an item
    // without a URL stands for several pages edited together.
    void EditURL(const URLitem *item, QWidget *parent);

    // The site's start URL; an address outside it is refused.
    QString SiteURL;
    // An address another page has is refused; unset: no such test.
    AddressTaken Taken;
    qint64 Id = 0;
    bool OK = false;
    std::optional<URLitem> u;

    QLabel *StaticText1() const { return m_label1; }
    QLabel *StaticText2() const { return m_label2; }
    QLabel *StaticText3() const { return m_label3; }
    QLabel *StaticText4() const { return m_label4; }
    TextAreaUndo *TXTURL() const { return m_url; }
    SelectDateBevel *BVLModifiedDate() const { return m_date; }
    QComboBox *popPriority() const { return m_priority; }
    QComboBox *popFrequency() const { return m_frequency; }
    QPushButton *BTNOK() const { return m_ok; }
    QPushButton *PushButton2() const { return m_cancel; }
    cRetinaCanvas *Canvas1() const { return m_globe; }
    QLabel *StaticText5() const { return m_intro; }
    QFrame *Separator1() const { return m_separator; }
    QLabel *Label1() const { return m_foundOnLabel; }
    TextAreaUndo *TXTFoundOnURL() const { return m_foundOn; }
    // Why OK was refused; empty otherwise.
    QLabel *lblProblem() const { return m_problem; }

    void TXTURL_TextChange();
    void BTNOK_Action();
    void PushButton2_Action();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit WNDEditURL(QWidget *parent);
    void Layout();
    void CreateControls();
    void createFields(QWidget *content);
    void createButtons(QWidget *content);
    QLabel *addLabel(QWidget *content, const char *name, const QString &text, const QRect &at);
    void showModalOver(QWidget *parent);
    void buildResult(bool withId);

    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_label4 = nullptr;
    TextAreaUndo *m_url = nullptr;
    SelectDateBevel *m_date = nullptr;
    QComboBox *m_priority = nullptr;
    QComboBox *m_frequency = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    cRetinaCanvas *m_globe = nullptr;
    QLabel *m_intro = nullptr;
    QFrame *m_separator = nullptr;
    QLabel *m_foundOnLabel = nullptr;
    TextAreaUndo *m_foundOn = nullptr;
    QLabel *m_problem = nullptr;
    bool m_waiting = false;
};
