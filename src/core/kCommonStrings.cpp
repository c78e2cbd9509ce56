/*
 * Supplies shared interface texts in the language the caller names. Each public function hands
 * LocalizedText::lookup a key, an English text and that language, and returns the result without
 * keeping any state. The key repeats the function's name after "kCommonStrings.", including its
 * upper or lower case, so renaming a function alone does not change which entry is looked up. A
 * "^0" in a text is a placeholder that this code passes on unfilled.
 */
#include "kCommonStrings.h"

#include "Endpoints.h"
#include "LocalizedText.h"

namespace
{
// Built at run time because the address comes from Endpoints, while the other English texts are
// plain literals. The "^0" stands for the folder name.
QString cantFindHelpExplText()
{
    return QStringLiteral("The manual is included in the \"^0\" folder. If you do not have it, you can download it "
                          "again from ") +
        Endpoints::MakerWebSite() + u'.';
}
} // namespace

namespace kCommonStrings
{
QString kCantFindHelp(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kCantFindHelp", u"The Manual Could Not Be Found", language);
}

QString kCantFindHelpExpl(const QString &language)
{
    // The temporary text lives until the whole call has ended, so lookup can read it even through
    // a view. This is the longer explanation to the heading kCantFindHelp gives.
    return LocalizedText::lookup("kCommonStrings.kCantFindHelpExpl", cantFindHelpExplText(), language);
}

QString kCancel(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kCancel", u"Cancel", language);
}

QString KDelete(const QString &language)
{
    // The key begins with a capital K, as does that of KNoDocFolder; a key written with a small k
    // would be a different string.
    return LocalizedText::lookup("kCommonStrings.KDelete", u"Delete", language);
}

QString kCustom(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kCustom", u"Custom", language);
}

QString kEnterDate(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kEnterDate", u"Enter Date", language);
}

QString kDoNotAdd(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kDoNotAdd", u"Do Not Add", language);
}

QString kSave(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kSave", u"Save", language);
}

QString kRename(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kRename", u"Rename", language);
}

QString kSaveAs(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kSaveAs", u"Save As...", language);
}

QString KNoDocFolder(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.KNoDocFolder", u"Unable To Find Documents Folder", language);
}

QString kOpenInWebMsg(const QString &language)
{
    // The English text is the placeholder alone, so the whole message depends on what is put in
    // for "^0".
    return LocalizedText::lookup("kCommonStrings.kOpenInWebMsg", u"^0", language);
}

QString kOpenInWeb(const QString &language)
{
    return LocalizedText::lookup(
        "kCommonStrings.kOpenInWeb", u"Would you like to open this address in your web browser?", language);
}

QString kNoDocFoldExpln(const QString &language)
{
    // Explains the heading from KNoDocFolder, under a key of its own, so the two are looked up
    // separately.
    return LocalizedText::lookup("kCommonStrings.kNoDocFoldExpln",
        u"Your Documents folder could not be found in your Home directory.", language);
}

QString kCopy(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kCopy", u"Copy", language);
}

QString kCut(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kCut", u"Cut", language);
}

QString kPaste(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kPaste", u"Paste", language);
}

QString kPause(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kPause", u"Pause", language);
}

QString kSelectAll(const QString &language)
{
    // In Qt menu and button texts the "&" makes the next letter, here the A, the keyboard
    // mnemonic. The other English texts here carry none.
    return LocalizedText::lookup("kCommonStrings.kSelectAll", u"Select &All", language);
}

QString kConnecting(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kConnecting", u"Connecting", language);
}

QString kConnected(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kConnected", u"Connected", language);
}

QString kTransfered(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kTransfered", u"Transfered", language);
}

QString kStartSpeaking(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kStartSpeaking", u"Start Speaking", language);
}

QString kStopSpeaking(const QString &language)
{
    return LocalizedText::lookup("kCommonStrings.kStopSpeaking", u"Stop Speaking", language);
}
} // namespace kCommonStrings
