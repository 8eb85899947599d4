"""Signal building blocks for the sound effects: oscillators, envelopes, filters, mixing,
and the loudness measure used to normalise them. Signals are lists of floats at RATE.
"""

import math

RATE = 44100


def samples(seconds):
    return int(round(seconds * RATE))


def mix_into(target, signal, at_seconds=0.0, gain=1.0):
    """Adds signal into target starting at at_seconds, growing target as needed."""
    start = samples(at_seconds)
    end = start + len(signal)
    if end > len(target):
        target.extend([0.0] * (end - len(target)))
    for i, value in enumerate(signal):
        target[start + i] += value * gain
    return target


def decay(n, seconds, attack=0.002):
    """An exponential decay with time constant `seconds` after a linear attack."""
    a = max(1, samples(attack))
    k = math.exp(-1.0 / (seconds * RATE))
    out = []
    level = 1.0
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            out.append(level)
            level *= k
    return out


def sine(freq, seconds, phase=0.0):
    w = 2 * math.pi * freq / RATE
    return [math.sin(phase + w * i) for i in range(samples(seconds))]


def glide(f0, f1, seconds):
    """A sine whose frequency moves exponentially from f0 to f1."""
    n = samples(seconds)
    out = []
    phase = 0.0
    ratio = f1 / f0
    for i in range(n):
        f = f0 * ratio ** (i / max(1, n - 1))
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase))
    return out


def partials(freq, seconds, spec, inharmonic=0.0):
    """Additive tone: spec is a list of (harmonic number, amplitude, decay seconds);
    inharmonic stretches the partials as a stiff string does."""
    n = samples(seconds)
    out = [0.0] * n
    for h, amp, tau in spec:
        f = freq * h * math.sqrt(1 + inharmonic * h * h)
        if f >= RATE / 2:
            continue
        w = 2 * math.pi * f / RATE
        k = math.exp(-1.0 / (tau * RATE))
        level = amp
        for i in range(n):
            out[i] += level * math.sin(w * i)
            level *= k
    return out


def multiply(signal, envelope):
    return [a * b for a, b in zip(signal, envelope)]


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(samples(seconds))]


class Biquad:
    """An RBJ-cookbook biquad (transposed direct form II)."""

    def __init__(self, b0, b1, b2, a0, a1, a2):
        self.b0, self.b1, self.b2 = b0 / a0, b1 / a0, b2 / a0
        self.a1, self.a2 = a1 / a0, a2 / a0

    @staticmethod
    def bandpass(freq, q):
        w = 2 * math.pi * freq / RATE
        alpha = math.sin(w) / (2 * q)
        return Biquad(alpha, 0.0, -alpha, 1 + alpha, -2 * math.cos(w), 1 - alpha)

    @staticmethod
    def lowpass(freq, q=0.7071):
        w = 2 * math.pi * freq / RATE
        alpha = math.sin(w) / (2 * q)
        c = math.cos(w)
        return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha)

    @staticmethod
    def highpass(freq, q=0.7071):
        w = 2 * math.pi * freq / RATE
        alpha = math.sin(w) / (2 * q)
        c = math.cos(w)
        return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha)

    @staticmethod
    def high_shelf(freq, gain_db, q=0.7071):
        a = 10 ** (gain_db / 40)
        w = 2 * math.pi * freq / RATE
        alpha = math.sin(w) / (2 * q)
        c = math.cos(w)
        sa = 2 * math.sqrt(a) * alpha
        return Biquad(a * ((a + 1) + (a - 1) * c + sa), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - sa),
                      (a + 1) - (a - 1) * c + sa, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - sa)

    def run(self, signal):
        b0, b1, b2, a1, a2 = self.b0, self.b1, self.b2, self.a1, self.a2
        z1 = z2 = 0.0
        out = []
        for x in signal:
            y = b0 * x + z1
            z1 = b1 * x - a1 * y + z2
            z2 = b2 * x - a2 * y
            out.append(y)
        return out


def swept_bandpass(signal, f0, f1, q):
    """Band-pass whose centre moves exponentially from f0 to f1 (coefficients per 64 samples)."""
    out = []
    n = len(signal)
    block = 64
    z1 = z2 = 0.0
    for start in range(0, n, block):
        f = f0 * (f1 / f0) ** (start / max(1, n - 1))
        bq = Biquad.bandpass(f, q)
        for x in signal[start:start + block]:
            y = bq.b0 * x + z1
            z1 = bq.b1 * x - bq.a1 * y + z2
            z2 = bq.b2 * x - bq.a2 * y
            out.append(y)
    return out


def fade_edges(signal, fade_in=0.001, fade_out=0.01):
    """Short linear fades so that no effect starts or stops with a click."""
    n = len(signal)
    a, b = min(n, samples(fade_in)), min(n, samples(fade_out))
    out = list(signal)
    for i in range(a):
        out[i] *= i / a
    for i in range(b):
        out[n - 1 - i] *= i / b
    return out


# --- loudness --------------------------------------------------------------------------

def k_weighted(signal):
    """The K-weighting of loudness metering: a high shelf of about +4 dB above 1.7 kHz
    and a high-pass near 38 Hz."""
    shelf = Biquad.high_shelf(1681.97, 3.99984, 0.7071752)
    high = Biquad.highpass(38.1355, 0.5003270)
    return high.run(shelf.run(signal))


def loudness(signal, window=0.1, hop=0.01):
    """The loudest K-weighted 100 ms window in LUFS-like units (-0.691 + 10 log10 of the
    mean square). Short effects are judged by their loudest moment, the way they are heard."""
    weighted = k_weighted(signal)
    squares = [v * v for v in weighted]
    w = samples(window)
    if len(squares) < w:
        squares.extend([0.0] * (w - len(squares)))
    prefix = [0.0]
    for v in squares:
        prefix.append(prefix[-1] + v)
    best = 0.0
    for start in range(0, len(squares) - w + 1, max(1, samples(hop))):
        best = max(best, (prefix[start + w] - prefix[start]) / w)
    return -0.691 + 10 * math.log10(best) if best > 0 else -200.0


def peak_db(signal):
    top = max(abs(v) for v in signal)
    return 20 * math.log10(top) if top > 0 else -200.0
