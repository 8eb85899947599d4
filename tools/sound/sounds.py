"""The game's sound effects as synthesis recipes. Each recipe returns a raw signal; the
generator normalises them all to one loudness afterwards. Everything is dry (no reverb)
and short; the tones are soft (few, quickly decaying upper partials)."""

import math
import random

import dsp
from dsp import Biquad, decay, fade_edges, mix_into, multiply, noise, partials, samples

# A pentatonic run from C5: every step is at least a whole tone, so each card that reaches
# a foundation sounds clearly higher than the one before.
SCALE = [523.25, 587.33, 659.26, 783.99, 880.00, 1046.50, 1174.66, 1318.51, 1567.98, 1760.00]


def piano_tone(freq, seconds, brightness=1.0, body=0.32):
    """A soft struck-string tone: stretched partials that decay faster the higher they
    are, with a brief felt-hammer thump at the start."""
    spec = []
    for h in range(1, 8):
        amp = (1.0 / h ** 1.35) * (brightness ** (h - 1))
        tau = body / (1 + 0.55 * (h - 1))
        spec.append((h, amp, tau))
    tone = partials(freq, seconds, spec, inharmonic=0.0003)
    attack = decay(len(tone), 10.0, attack=0.004)
    return fade_edges(multiply(tone, attack), 0.0, 0.03)


def bell_tone(freq, seconds):
    """A small glass-bell tone: inharmonic partials, the upper ones short."""
    spec = [(1.0, 1.0, 0.28), (2.0, 0.35, 0.16), (2.76, 0.25, 0.1), (5.4, 0.08, 0.05)]
    n = samples(seconds)
    out = [0.0] * n
    for ratio, amp, tau in spec:
        f = freq * ratio
        if f >= dsp.RATE / 2:
            continue
        w = 2 * math.pi * f / dsp.RATE
        k = math.exp(-1.0 / (tau * dsp.RATE))
        level = amp
        for i in range(n):
            out[i] += level * math.sin(w * i)
            level *= k
    return fade_edges(multiply(out, decay(n, 10.0, attack=0.002)), 0.0, 0.02)


def button(rng):
    """A soft wooden tick."""
    n = samples(0.07)
    body = partials(1150.0, 0.07, [(1, 1.0, 0.012), (2.1, 0.25, 0.006)])
    tick = Biquad.bandpass(3200.0, 1.2).run(noise(0.004, rng))
    out = mix_into(list(body), tick, 0.0, 0.35)[:n]
    return fade_edges(out, 0.0005, 0.01)


def card_flap(rng, seconds, centre, q=1.1):
    """One card edge slapping past another: a short burst of band-passed noise."""
    burst = Biquad.bandpass(centre, q).run(noise(seconds, rng))
    return multiply(burst, decay(len(burst), seconds / 3, attack=0.0015))


def shuffle(rng):
    """A riffle: flaps that speed up, then slow into a soft settle of the squared deck."""
    out = []
    t = 0.0
    count = 26
    for i in range(count):
        x = i / (count - 1)
        gap = 0.03 - 0.017 * math.sin(math.pi * x)
        level = 0.55 + 0.45 * math.sin(math.pi * x)
        flap = card_flap(rng, 0.012, rng.uniform(2400.0, 4200.0))
        mix_into(out, flap, t, level * rng.uniform(0.8, 1.0))
        t += gap
    settle = card_flap(rng, 0.06, 1300.0, q=0.8)
    mix_into(out, settle, t + 0.03, 0.9)
    return fade_edges(out, 0.001, 0.02)


def flingcard(rng):
    """A card sliding off the stock: a swish whose pitch rises then falls."""
    seconds = 0.2
    n = samples(seconds)
    raw = noise(seconds, rng)
    rising = dsp.swept_bandpass(raw[: n // 2], 1200.0, 3800.0, 1.4)
    falling = dsp.swept_bandpass(raw[n // 2:], 3800.0, 1800.0, 1.4)
    swish = rising + falling
    env = [math.sin(math.pi * min(1.0, i / n)) ** 1.6 for i in range(n)]
    return fade_edges(multiply(swish, env), 0.002, 0.02)


def put(rng):
    """A card laid on the felt: a low, damped thump with a papery slap."""
    thump = partials(170.0, 0.09, [(1, 1.0, 0.018), (2.3, 0.3, 0.01)])
    slap = card_flap(rng, 0.03, 1600.0, q=0.9)
    out = mix_into(list(thump), slap, 0.0, 0.7)
    return fade_edges(out, 0.0005, 0.015)


def noplace(rng):
    """A muted falling pair of notes: this card has nowhere to go."""
    out = []
    for at, freq in ((0.0, 392.0), (0.1, 311.13)):
        tone = partials(freq, 0.18, [(1, 1.0, 0.07), (3, 0.12, 0.03)])
        mix_into(out, fade_edges(tone, 0.004, 0.04), at)
    return Biquad.lowpass(2500.0).run(out)


def piano(index):
    return lambda rng: piano_tone(SCALE[index], 0.6)


def hint(rng):
    """Two small rising bell notes."""
    out = []
    mix_into(out, bell_tone(1318.51, 0.45), 0.0, 0.8)
    mix_into(out, bell_tone(1975.53, 0.45), 0.09, 0.7)
    return out


def undo(rng):
    """A quick backwards whoop: a falling glide and a breath of swish."""
    seconds = 0.14
    tone = dsp.glide(820.0, 480.0, seconds)
    env = decay(len(tone), 0.045, attack=0.006)
    swish = dsp.swept_bandpass(noise(seconds, rng), 3000.0, 1500.0, 1.5)
    out = mix_into(multiply(tone, env), multiply(swish, decay(len(swish), 0.04, attack=0.01)), 0.0, 0.25)
    return fade_edges(out, 0.001, 0.02)


def win(rng):
    """A bright arpeggio up the major chord, resolving into the full chord with a sparkle."""
    out = []
    notes = [523.25, 659.26, 783.99, 1046.50]
    for i, freq in enumerate(notes):
        mix_into(out, piano_tone(freq, 0.5), 0.1 * i, 0.75)
    for freq in notes:
        mix_into(out, piano_tone(freq, 1.3, body=0.45), 0.45, 0.4)
    for i, freq in enumerate((2093.0, 2637.0, 3136.0)):
        mix_into(out, bell_tone(freq, 0.4), 0.5 + 0.06 * i, 0.16)
    return fade_edges(out, 0.0, 0.1)


def lost(rng):
    """A gentle falling minor line, darker and rounder than the win."""
    out = []
    for i, freq in enumerate((392.0, 311.13, 261.63)):
        seconds = 0.45 if i < 2 else 0.9
        mix_into(out, piano_tone(freq, seconds, brightness=0.6, body=0.4), 0.22 * i, 0.8)
    return fade_edges(Biquad.lowpass(3000.0).run(out), 0.0, 0.1)


def crown_drop(rng):
    """A shimmer falling onto the calendar, ending in a soft landing."""
    out = []
    for i, freq in enumerate((3136.0, 2637.0, 2093.0, 1568.0)):
        mix_into(out, bell_tone(freq, 0.35), 0.045 * i, 0.4)
    land = partials(220.0, 0.2, [(1, 1.0, 0.05), (2, 0.3, 0.03)])
    mix_into(out, fade_edges(land, 0.002, 0.05), 0.2, 0.7)
    mix_into(out, piano_tone(1046.5, 0.5), 0.2, 0.45)
    return fade_edges(out, 0.0, 0.05)


RECIPES = [
    ("button", button), ("shuffle", shuffle), ("flingcard1", flingcard), ("put", put), ("noplace", noplace),
] + [(f"piano{i + 1}", piano(i)) for i in range(10)] + [
    ("hint", hint), ("undo", undo), ("win", win), ("lost", lost), ("crown_drop", crown_drop),
]


def render(name, seed):
    """The raw signal of one effect; every effect has its own seeded random stream."""
    recipe = dict(RECIPES)[name]
    return recipe(random.Random(f"{seed}:{name}"))
