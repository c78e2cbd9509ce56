#pragma once

// The site-profile sidebar list: groups, each a header row (the group name in
// upper case, tagged with a cListItem marked as header) followed by item rows
// with a web-page icon. Header rows act as labels: a press on one does
// nothing, and a header that becomes selected by other means hands the
// selection back to the item row selected before. One column; every
// operation works on column 0.
//
// The class draws with the gradient colours of the website list's design
// (&h50ABE9, &h0276D7, &h0F91E0) in the base's selection settings.

#include <QPixmap>

#include "MegaListbox.h"

class cLSTLibraryList : public MegaListbox
{
    Q_OBJECT
public:
    explicit cLSTLibraryList(QWidget *parent = nullptr);

    void addItem(const QString &text, bool toFirstGroup);
    void removeItem(int row);
    void AddHeader(const QString &name);
    bool IsHeader(int row) const;
    void AddToHeader(const QString &header, const QString &text, const QVariant &tag);
    using Listbox::HasHeader;
    bool HasHeader(const QString &name) const;
    void GetHeaderItems(const QString &header, QStringList &texts, QVariantList &tags) const;

    int lastSelectedIndex() const { return m_lastSelectedIndex; }

Q_SIGNALS:
    void ItemDoubleClicked(int row);
    void ItemClicked(int row);

protected:
    void onOpen() override;
    void onChange() override;
    void onDoubleClick(int row) override;
    bool onMouseDown(int x, int y) override;
    bool onCellTextPaint(ListGraphics &g, int row, int column, int x, int y) override;
    bool onCellBackgroundPaint(ListGraphics &g, int row, int column) override;
    void onPreBackGroundPaint(ListGraphics &g, int row, int column) override;
    void onClose() override { }
    void eventMouseDrag(int, int) override { }

private:
    bool isHeaderNamed(int row, const QString &name) const;

    int m_lastSelectedIndex = -1;
    QPixmap m_webPageIcon;
    QPixmap m_webPageIconRetina;
};
