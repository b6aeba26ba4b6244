"""A PulseAudio server of the benchmark's own, playing into a null sink.

It runs as a user daemon whose runtime, state and home directories all lie in one temporary
directory, with an anonymous socket there; nothing is written in the user's home and no
desktop server is touched. Root may run it too: without --system the daemon only warns.
"""
import os
import shutil
import subprocess
import tempfile
import time

SINK = "bench"
RATE = 48000


class SoundServer:
    """Start() it, hand env() to its clients, stop() it at the end (or use it in a with)."""

    def __init__(self):
        self.dir = None
        self.process = None
        self.problem = None  # why there is no server, when there is none

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        """True once the server answers; otherwise False, with the reason in problem."""
        if shutil.which("pulseaudio") is None or shutil.which("pactl") is None:
            self.problem = "pulseaudio or pactl is not installed (tools/ensure-deps.sh bench)"
            return False
        self.dir = tempfile.mkdtemp(prefix="mistero-bench-pulse-")
        for sub in ("home", "runtime"):
            os.mkdir(os.path.join(self.dir, sub), 0o700)
        with open(os.path.join(self.dir, "client.conf"), "w") as f:
            f.write("autospawn = no\n")
        # The sink takes the game's own format, so that nothing is resampled on the way.
        args = ["pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
                "--disallow-exit", "--use-pid-file=no", "--realtime=no", "--high-priority=no",
                "-F", "/dev/null",
                f"--load=module-null-sink sink_name={SINK} format=float32le rate={RATE} "
                "channels=1",
                f"--load=module-native-protocol-unix auth-anonymous=1 socket={self.socket()}",
                f"--log-target=file:{os.path.join(self.dir, 'server.log')}"]
        self.process = subprocess.Popen(args, env=self.env(), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                break
            if os.path.exists(self.socket()) and self.pactl("info").returncode == 0:
                return True
            time.sleep(0.05)
        self.problem = f"pulseaudio did not start; see {os.path.join(self.dir, 'server.log')}"
        self.stop(keep_log=True)
        return False

    def socket(self):
        return os.path.join(self.dir, "native")

    def env(self, base=None):
        """The environment of a client of this server (and of the server itself)."""
        env = dict(os.environ if base is None else base)
        home = os.path.join(self.dir, "home")
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_RUNTIME_DIR=os.path.join(self.dir, "runtime"),
                   PULSE_SERVER=f"unix:{self.socket()}",
                   PULSE_CLIENTCONFIG=os.path.join(self.dir, "client.conf"),
                   DBUS_SESSION_BUS_ADDRESS=f"unix:path={os.path.join(self.dir, 'no-bus')}")
        for name in ("PULSE_SINK", "PULSE_SOURCE", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH",
                     "PULSE_COOKIE", "DISPLAY"):
            env.pop(name, None)
        return env

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=self.env(), capture_output=True, text=True,
                              timeout=10)

    def plays_for(self, pid):
        """True when the process of this pid has a stream open on the sink."""
        listing = self.pactl("list", "sink-inputs").stdout
        return f'application.process.id = "{pid}"' in listing

    def recorder(self, latency_ms):
        """parec on the sink's monitor: raw mono float samples at RATE on its stdout."""
        return subprocess.Popen(["parec", "-d", f"{SINK}.monitor", "--raw", "--format=float32le",
                                 f"--rate={RATE}", "--channels=1",
                                 f"--latency-msec={latency_ms}"],
                                env=self.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)

    def stop(self, keep_log=False):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None
        if self.dir is not None and not keep_log:
            shutil.rmtree(self.dir, ignore_errors=True)
            self.dir = None
