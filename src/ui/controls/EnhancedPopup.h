#pragma once

// A closed drop-down list whose rows carry a text and a tag, with lookups
// that select a row by text or by tag, and change notifications that tell a
// row the user picked with the mouse (UserSelected, then Change) from a
// change made by code (Change alone). While preventChange is set, changes are
// not reported at all. LastSelectedIndex holds the index selected before the
// change while the events run.

#include <functional>

#include <QComboBox>
#include <QVariant>

class EnhancedPopup : public QComboBox
{
    Q_OBJECT
public:
    explicit EnhancedPopup(QWidget *parent = nullptr);

    bool UserMouseDown = false;
    qint64 LastSelectedIndex = -1;
    bool preventChange = false;

    void SelectText(const QString &text);
    void SelectRowTag(const QString &tag);
    void SelectRowTagVariant(const QVariant &tag);
    void SelectRowTagInt64(qint64 value);
    qint64 IndexOf(const QString &text) const;

    // Rows: text and tag.
    void AddRow(const QString &text, const QVariant &tag = QVariant());
    QVariant RowTag(int row) const { return itemData(row); }
    void SetRowTag(int row, const QVariant &tag) { setItemData(row, tag); }
    QStringList rows() const;

    // Owner hooks with an answer: true consumes the press or release.
    std::function<bool(qint64 x, qint64 y)> onMouseDown;
    std::function<bool(qint64 x, qint64 y)> onMouseUp;

Q_SIGNALS:
    void Change();
    void UserSelected();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void selectionChanged();
    void selectFirst(const std::function<bool(int row)> &matches);
};
