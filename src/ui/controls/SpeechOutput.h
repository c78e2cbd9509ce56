#pragma once

// Speaking a text through the desktop's text-to-speech, for the Speech items
// of the text fields and areas. One speech engine serves the whole program.
// When the system has no voice, the first request says so (once per run) and
// later requests are dropped quietly.

#include <functional>

#include <QString>

namespace SpeechOutput
{
// Speaks the text; with `interrupt`, speech in progress stops first.
void Speak(const QString &text, bool interrupt);

// Where speech goes instead of the engine (tests); empty for the engine.
using Speaker = std::function<void(const QString &text, bool interrupt)>;
void SetSpeaker(Speaker speaker);
// Shows the no-voice message; by default an information box.
using Reporter = std::function<void(const QString &message)>;
void SetReporter(Reporter reporter);
// Uses this engine instead of the default one and forgets the message shown
// (tests).
void ResetForTesting(const QString &engine);
// The text shown when no voice is available.
QString NoVoiceMessage();
} // namespace SpeechOutput
