#pragma once

// The Qt application object. Its notify override is the one place where an
// exception that escapes an event handler is caught, so none crosses the Qt
// event loop; it goes to the unhandled-exception handler instead. SIGTERM and
// SIGINT quit the event loop the ordinary way, so settings are still saved.

#include <QApplication>

class QSocketNotifier;

class VelmoraApplication final : public QApplication
{
    Q_OBJECT
public:
    VelmoraApplication(int &argc, char **argv);
    ~VelmoraApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // True once SIGTERM or SIGINT arrived; a signal during start-up (a modal
    // message box, say) must still end the program after it.
    static bool terminationRequested();

private:
    void setupSignalHandlers();
    QSocketNotifier *m_signalNotifier = nullptr;
};
