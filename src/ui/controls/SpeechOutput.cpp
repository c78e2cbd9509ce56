/*
 * Speaks a text through a substitute speaker if one is set, otherwise through a QTextToSpeech
 * engine made on first need. One State object holds the engine, the hooks and the flags for all
 * calls. The voice check runs at each engine request, so an engine that gains a voice later will
 * speak.
 */
#include "SpeechOutput.h"

#include <QApplication>
#include <QPointer>
#include <QMessageBox>
#include <QTextToSpeech>

#include "platform/RuntimeExceptionPlus.h"

namespace
{
struct State {
    // Owned by the application object, so it goes before the plugins unload.
    QPointer<QTextToSpeech> engine;
    QString engineName;
    bool engineMade = false;
    bool told = false;
    SpeechOutput::Speaker speaker;
    SpeechOutput::Reporter reporter;
};

State &state()
{
    static State s;
    return s;
}

// A flag, not the pointer, records that the engine was made: after the application object deletes
// it, the pointer is null and no second engine is created.
QTextToSpeech *engine()
{
    State &s = state();
    if (!s.engineMade) {
        s.engineMade = true;
        QObject *owner = QCoreApplication::instance();
        if (s.engineName.isEmpty())
            s.engine = new QTextToSpeech(owner);
        else
            s.engine = new QTextToSpeech(s.engineName, owner);
    }
    return s.engine.data();
}

bool hasVoice(QTextToSpeech *tts)
{
    return tts && tts->state() != QTextToSpeech::Error && !tts->availableVoices().isEmpty();
}

void tellNoVoice()
{
    State &s = state();
    if (s.told)
        return;
    s.told = true;
    const QString message = SpeechOutput::NoVoiceMessage();
    RuntimeExceptionPlus::DebugLog(message);
    // Without a reporter, the box needs a QApplication; a program without one gets the log line
    // alone.
    if (s.reporter)
        s.reporter(message);
    else if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QMessageBox::information(nullptr, QStringLiteral("Speech"), message);
}
} // namespace

namespace SpeechOutput
{
QString NoVoiceMessage()
{
    return QStringLiteral("No voice for speaking text is installed on this system. Install a speech synthesizer "
                          "(such as Flite or speech-dispatcher) to have texts read aloud.");
}

void Speak(const QString &text, bool interrupt)
{
    State &s = state();
    if (s.speaker) {
        s.speaker(text, interrupt);
        return;
    }
    QTextToSpeech *tts = engine();
    if (!hasVoice(tts)) {
        tellNoVoice();
        return;
    }
    if (interrupt)
        tts->stop();
    tts->say(text);
}

void SetSpeaker(Speaker speaker)
{
    state().speaker = std::move(speaker);
}

void SetReporter(Reporter reporter)
{
    state().reporter = std::move(reporter);
}

void ResetForTesting(const QString &engineName)
{
    State &s = state();
    // The old engine goes now, and the next call of engine() makes the new one. Speaker and
    // reporter stay set.
    delete s.engine.data();
    s.engineMade = false;
    s.engineName = engineName;
    s.told = false;
}
} // namespace SpeechOutput
