#pragma once

// Rules the text fields and areas share: the trailing line end a one-line
// control drops, the character code a key arrives with, find-and-replace
// through the selection, and which context-menu entries are enabled.

#include <functional>

#include <QString>

namespace TextFieldRules
{
// Codes the controls act on, as the keyboard delivers them.
constexpr int kEnter = 3;
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kReturn = 13;
constexpr int kLeftArrow = 28;
constexpr int kRightArrow = 29;
constexpr int kUpArrow = 30;
constexpr int kDownArrow = 31;
constexpr int kDelete = 127;

// Removes one trailing CR LF, else CR, else LF; true when one was removed.
bool stripTrailingLineEnd(QString &text);

// The character code of a key (a Qt::Key and the text the key typed): the
// codes above for the editing and arrow keys, the typed character's code
// otherwise, 0 for a key that types nothing.
int keyCode(int qtKey, const QString &typed);
bool isActionKey(int code);

// Find-and-replace through the control's selection, searching without regard
// to case. `text` reads the control's current text; `replace` selects the
// range and replaces it, which is a text change of the control. An empty
// `find` is never found.
using TextReader = std::function<QString()>;
using RangeReplacer = std::function<void(qsizetype start, qsizetype length, const QString &replacement)>;
void replaceFirst(const TextReader &text, const RangeReplacer &replace, const QString &find, const QString &with);
// Resumes behind each inserted text, so inserted text is never searched again.
void replaceAll(const TextReader &text, const RangeReplacer &replace, const QString &find, const QString &with);

struct EditState {
    bool readOnly = false;
    bool masked = false;
    qsizetype selectionLength = 0;
    qsizetype textLength = 0;
    bool clipboardHasText = false;
    bool canUndo = false;
};

struct EditMenuEnabled {
    bool undo = false;
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool del = false;
    bool selectAll = false;
    bool startSpeaking = false;
    bool stopSpeaking = true;
};
EditMenuEnabled editMenuEnabled(const EditState &state);
} // namespace TextFieldRules
