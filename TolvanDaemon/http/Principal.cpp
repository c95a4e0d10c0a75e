/*
 * Hashes a principal over its kind, id and name, the same fields its equality compares, so equal
 * principals hash alike.
 */
#include "TolvanDaemon/http/Principal.h"

std::size_t std::hash<tolvan::Principal>::operator()(const tolvan::Principal& p) const noexcept {
    // Case numbers admin 0, agent 1, device 2: stable whatever the enum order.
    std::size_t caseNumber = 0;
    switch (p.kind) {
        case tolvan::Principal::Kind::Admin: caseNumber = 0; break;
        case tolvan::Principal::Kind::Agent: caseNumber = 1; break;
        case tolvan::Principal::Kind::Device: caseNumber = 2; break;
    }
    std::size_t h = caseNumber;
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    // Order matters: each mix shifts the running value, so swapping id and name generally gives
    // another hash.
    mix(std::hash<std::string>{}(p.id));
    mix(std::hash<std::string>{}(p.name));
    return h;
}
