# Takes the samples ALSA's file plugin hands it (16-bit stereo at 44100 Hz, as the tests' ALSA
# configuration fixes them) no faster than a sound card plays them. ALSA's null device alone
# takes them as fast as they come, and Wine's sound output then runs about four times too fast;
# through this pipe it keeps the time a real card keeps.
import fcntl
import sys
import time

BYTES_PER_SECOND = 44100 * 2 * 2
CHUNK = BYTES_PER_SECOND // 100  # 10 ms

# The pipe holds a page instead of 64 KiB (0.37 s of sound), which would play at once.
F_SETPIPE_SZ = 1031
try:
    fcntl.fcntl(0, F_SETPIPE_SZ, 4096)
except OSError:
    pass

start = time.monotonic()
taken = 0
source = sys.stdin.buffer
while True:
    chunk = source.read(CHUNK)
    if not chunk:
        break
    taken += len(chunk)
    ahead = start + taken / BYTES_PER_SECOND - time.monotonic()
    if ahead > 0:
        time.sleep(ahead)
