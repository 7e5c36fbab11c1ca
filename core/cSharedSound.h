#pragma once

#include <QString>

#include <cstdint>

// Plays a wave file without waiting for it, stops it, and tells whether the machine has a wave
// output device. One sound plays at a time for the whole program, as the platform's own player
// did; every instance stops and starts that one sound.
class cSharedSound
{
public:
    // At least one wave output device; the platform is asked once per instance.
    int16_t HasSound();
    // Stops any sound, then starts the file, or beeps when there is no such file. A device, a pipe
    // or a socket is never opened, and plays nothing.
    void PlayWav(QString &SoundFile);
    // Stops any sound that this program plays; always false.
    int16_t StopPlayingWAV();

private:
    int16_t SoundAvailable();

    int16_t m_checked = 0;
    int16_t m_available = 0;
};
