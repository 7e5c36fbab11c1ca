#include "core/cSharedSound.h"

#include "core/cSharedFileSubs.h"
#include "platform/runtime/ErrorTrap.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {
const QString moduleTag = QStringLiteral("cSound");

// The one sound of the program. A new player is made for each sound, so it goes to the output
// device that is the default at that moment.
QPointer<QSoundEffect> &currentSound()
{
    static QPointer<QSoundEffect> sound;
    return sound;
}
}

int16_t cSharedSound::HasSound()
{
    if (!m_checked) {
        m_checked = -1;
        m_available = SoundAvailable();
    }
    return m_available;
}

void cSharedSound::PlayWav(QString &SoundFile)
{
    StopPlayingWAV();
    ErrorTrap trap(QStringLiteral("PlayWav"), moduleTag);
    trap([&] {
        if (!gSharedFileSubs().FileExists(SoundFile)) {
            QApplication::beep();
            return;
        }
        // A FIFO would hold the player's background open until a writer came, and with it every
        // later sound and the end of the program: only a regular file is handed over.
        if (!QFileInfo(SoundFile).isFile())
            return;
        auto *sound = new QSoundEffect;
        currentSound() = sound;
        // The player reads the file in the background and can start only once it is loaded;
        // a file it cannot read plays nothing (no default sound instead).
        QObject::connect(sound, &QSoundEffect::statusChanged, sound, [sound] {
            if (sound->status() == QSoundEffect::Ready && currentSound() == sound)
                sound->play();
        });
        sound->setSource(QUrl::fromLocalFile(SoundFile));
    });
}

int16_t cSharedSound::StopPlayingWAV()
{
    if (QSoundEffect *sound = currentSound()) {
        currentSound() = nullptr;
        sound->stop();
        sound->deleteLater();
    }
    return 0;
}

int16_t cSharedSound::SoundAvailable()
{
    int16_t available = 0;
    ErrorTrap trap(QStringLiteral("SoundAvailable"), moduleTag);
    trap([&] { available = QMediaDevices::audioOutputs().isEmpty() ? 0 : -1; });
    return available;
}
