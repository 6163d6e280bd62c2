#pragma once

#include <functional>

// Turns the stop requests of the system (SIGINT from a terminal's Ctrl+C, SIGTERM from
// a session ending or `kill`) into a call on the message thread, so the program ends
// through its ordinary quit and writes its settings. While one exists it owns the two
// signals' handlers; there is at most one at a time.
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitRequested);
    ~QuitSignals();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

private:
    std::function<void()> onQuit;
    int readEnd = -1;
};
