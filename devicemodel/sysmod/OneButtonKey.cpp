#include "devicemodel/sysmod/OneButtonKey.h"

#include "common/SecureZero.h"

#include <mutex>

namespace Encryption {

namespace {

constexpr std::string_view kDefaultKey =
    "Express-Local-Encryption/VW:7Qm2#Lx9!Rt4$Kp8&Zn3*Hd6+Fw1=Gs5?Jb0%Tc7@Nv2^Ye9~Ua4|Wq8;Xo3:Mi6<Pl1>Dk5.Cr0,Sj7_"
    "Bh2-Ef9(Az4)Gy8[Ou3]Iq6{Vt1}Lw5#Rn0!Kx7$Hm2&Zp9*Fd4+Jc8=Sb3?Tg6%Nu1@Yv5^Ea0~Wo7|Qi2;Xl9:Mk4<Pr8>Dj3.Ch6,Bs1_"
    "Ge5-Af0(Uy7)Iz2[Ot9]Vq4{Lw8}Rn3/Hx6.Tm";
static_assert(kDefaultKey.size() == kOneButtonKeyLength);

struct KeySetting {
    std::mutex mutex;
    std::string text{kDefaultKey};

    void Replace(std::string_view value)
    {
        std::lock_guard lock(mutex);
        Common::SecureZero(text.data(), text.size());
        text.assign(value);
    }
};

KeySetting& Setting()
{
    static KeySetting setting;
    return setting;
}

} // namespace

std::string OneButtonKeyText()
{
    KeySetting& setting = Setting();
    std::lock_guard lock(setting.mutex);
    return setting.text;
}

void SetOneButtonKeyText(std::string_view text)
{
    Setting().Replace(text);
}

void ResetOneButtonKeyText()
{
    Setting().Replace(kDefaultKey);
}

bool MatchesOneButtonKey(std::string_view text)
{
    KeySetting& setting = Setting();
    std::lock_guard lock(setting.mutex);
    const std::string& key = setting.text;
    if (key.empty() || text.size() != key.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(key[i] ^ text[i]);
    return difference == 0;
}

} // namespace Encryption
