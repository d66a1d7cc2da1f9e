#pragma once
// The player's options, kept in the 18-byte file "Settings" in the working
// directory: read at start-up, written whenever an option changes (never at
// exit). The master volumes are not here; they live in the sound settings.
#include "game/CSingleton.h"

class CSettings : public CSingleton<CSettings>
{
public:
    static const char* const FILE_NAME;
    // Bytes of a complete file.
    static const int FILE_SIZE = 18;
    // What the file may hold: the controls keep their type in a byte, and the
    // options bar sets the sensitivity between 0.1 and 5.
    static const int kDefaultControlType = 0;
    static const int kMaxControlType = 255;
    static constexpr float kDefaultSensitivity = 2.0f;
    static constexpr float kMinSensitivity = 0.0f;
    static constexpr float kMaxSensitivity = 5.0f;

    // Reads the file over the fields; answers the bytes read (18 for a whole
    // file), or -1 when there is no file. A short file leaves the fields it
    // does not hold completely as they were, with one log line.
    int Load();
    // Writes every field when one was changed since the object was made;
    // answers the bytes written, or -1 when nothing changed or the file could
    // not be written. The old file stays whole until the new one replaces it.
    int Save();

    const char* GetLanguage() const { return m_language; }
    int GetControlType() const { return m_controlType; }
    float GetSensibility() const { return m_sensitivity; }
    bool IsVoiceEnabled() const { return m_voiceEnabled; }
    bool AreSubtitlesEnabled() const { return m_subtitlesEnabled; }
    bool GetInvertX() const { return m_invertX; }
    bool GetInvertY() const { return m_invertY; }
    bool GetReorientation() const { return m_reorientation; }
    bool GetAutoTarget() const { return m_autoTarget; }
    bool GetBloom() const { return m_bloom; }

    // Upper-cases the caller's text in place (callers read the code back from
    // it, so it must be writable), then stores its first two characters.
    void SetLanguage(char* code);
    void SetControlType(int type) { Set(m_controlType, type); }
    void SetSensibility(float sensitivity) { Set(m_sensitivity, sensitivity); }
    void SetVoiceEnabled(bool on) { Set(m_voiceEnabled, on); }
    void SetSubtitlesEnabled(bool on) { Set(m_subtitlesEnabled, on); }
    void SetInvertX(bool on) { Set(m_invertX, on); }
    void SetInvertY(bool on) { Set(m_invertY, on); }
    void SetReorientation(bool on) { Set(m_reorientation, on); }
    void SetAutoTarget(bool on) { Set(m_autoTarget, on); }
    void SetBloom(bool on) { Set(m_bloom, on); }

    // The file's bytes over the fields: each field the bytes hold completely is
    // taken (a language that is not two letters is not; a control type or
    // sensitivity out of range takes its default, with a log line); answers the
    // bytes used, at most FILE_SIZE.
    int ReadFields(const unsigned char* bytes, int size);
    // The fields as the file keeps them.
    void WriteFields(unsigned char (&bytes)[FILE_SIZE]) const;

private:
    template <class T>
    void Set(T& field, T value)
    {
        field = value;
        m_changed = true;
    }

    char m_language[4] = {0, 0, 0, 0};
    int m_controlType = kDefaultControlType;
    float m_sensitivity = kDefaultSensitivity;
    bool m_voiceEnabled = true;
    bool m_subtitlesEnabled = true;
    bool m_invertX = false;
    bool m_invertY = false;
    bool m_reorientation = true;
    bool m_autoTarget = true;
    bool m_bloom = true;
    // Set by every setter and never cleared: every later Save writes.
    bool m_changed = false;
};
