"""Two Syncthing engines on this machine keeping two folders the same, as two
PCs keep a program folder the same, for the end-to-end tests.

Each engine has a home of its own (keys, configuration, database) made by
`syncthing generate`, listens on 127.0.0.1 only, knows the other engine by
its id (engine b dials engine a at its fixed 127.0.0.1 address) and shares
one folder with it. Nothing leaves the
machine: no discovery, relays, NAT traversal, usage or crash reports, and no
upgrades. Ports are chosen when the engines are made.

"In sync" is the engines' own word for it, asked over their REST API, and
only believed once the two folders also hold the same files: an engine says
"idle" in the second before its folder watcher has seen a change.

Everything started is stopped in close(), also when a test fails; close() is
registered with the harness's cleanup, which runs at exit and on SIGTERM.
"""

import copy
import datetime
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import urllib.error
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ElementTree

from harness import DEADLINE, HarnessError, _open_resources, wait_for

FOLDER_ID = "tavlo"

# The engines' own files in a shared folder, and the program itself: each PC
# brings its own copy of tavlo.exe, and the engine has no business with it.
IGNORED = ["/tavlo.exe"]
_ENGINE_NAMES = (".stfolder", ".stignore", ".stversions")


def synced_files(folder):
    """{name: bytes} of the files in a folder that the engines keep the same:
    everything but the engines' markers, their temporary files and what they
    are told to ignore."""
    found = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if (name in _ENGINE_NAMES or name.startswith(".syncthing.") or "/" + name in IGNORED
                or not os.path.isfile(path)):
            continue
        try:
            with open(path, "rb") as f:
                found[name] = f.read()
        except FileNotFoundError:  # gone between the listing and the read
            continue
    return found


def _free_ports(count):
    """Ports the kernel would give out now on 127.0.0.1, all different: the
    sockets stay bound until every port is chosen."""
    sockets = []
    try:
        for _ in range(count):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.bind(("127.0.0.1", 0))
            sockets.append(s)
        return [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()


def _engine_env(home):
    env = dict(os.environ)
    # A proxy would carry the engines' connections to each other or their
    # REST calls away from 127.0.0.1.
    for name in list(env):
        if name.lower() in ("all_proxy", "http_proxy", "https_proxy", "no_proxy"):
            del env[name]
    env.update({"STNOUPGRADE": "1", "STNORESTART": "1", "STNODEFAULTFOLDER": "1", "HOME": home,
                "LC_ALL": "C.UTF-8"})
    return env


def _set(parent, tag, value):
    element = parent.find(tag)
    if element is None:
        element = ElementTree.SubElement(parent, tag)
    element.text = str(value)


class Engine:
    """One Syncthing instance: its home, its process and its REST API."""

    def __init__(self, home, name):
        self.home = home
        self.name = name
        self.env = _engine_env(home)
        self._process = None
        self._log = None
        os.makedirs(home)
        code, output = self._run(["syncthing", "generate", "--home=" + home, "--no-default-folder"])
        if code != 0:
            raise HarnessError("syncthing generate failed (%d): %s" % (code, output[-2000:]))
        config = ElementTree.parse(self.config_path).getroot()
        self.device_id = config.find("device").get("id")
        # A device's short id, as the engine writes it in modifiedBy and in
        # the names of conflict copies.
        self.short_id = self.device_id[:7]
        self.gui_port = None
        self.listen_port = None
        self.apikey = None

    @property
    def config_path(self):
        return os.path.join(self.home, "config.xml")

    def _run(self, command):
        done = subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=DEADLINE)
        return done.returncode, done.stdout.decode("utf-8", "replace")

    def configure(self, folder, peer, gui_port, listen_port, dials, rescan_s=60):
        """Writes the configuration: this engine on its ports, the peer
        engine known by its id, at its address when this engine `dials` it,
        and `folder` shared with it."""
        self.gui_port = gui_port
        self.listen_port = listen_port
        self.apikey = "tavlo-e2e-" + self.short_id.lower()
        tree = ElementTree.parse(self.config_path)
        config = tree.getroot()
        defaults = config.find("defaults")

        me = config.find("device")
        me.set("name", self.name)
        _set(me, "address", "tcp://127.0.0.1:%d" % listen_port)
        other = copy.deepcopy(defaults.find("device"))
        other.set("id", peer.device_id)
        other.set("name", peer.name)
        # One of the two dials, the other only listens: when both dial at
        # once, as they do after a resume, each may drop the connection the
        # other keeps, and the pair waits 20 s for a hello that never comes.
        _set(other, "address", "tcp://127.0.0.1:%d" % peer.listen_port if dials else "dynamic")
        config.insert(list(config).index(me) + 1, other)

        # The folder as the defaults make one, so that every field has the
        # engine's own default, then what these tests need: the watcher on
        # with a short delay, and a rescan to catch what it might miss.
        shared = copy.deepcopy(defaults.find("folder"))
        shared.set("id", FOLDER_ID)
        shared.set("label", FOLDER_ID)
        shared.set("path", os.path.abspath(folder))
        shared.set("fsWatcherEnabled", "true")
        shared.set("fsWatcherDelayS", "1")
        shared.set("rescanIntervalS", str(rescan_s))
        for device in shared.findall("device"):
            shared.remove(device)
        for device_id in (self.device_id, peer.device_id):
            device = ElementTree.Element("device", {"id": device_id, "introducedBy": ""})
            ElementTree.SubElement(device, "encryptionPassword")
            shared.insert(0, device)
        config.insert(list(config).index(other) + 1, shared)

        gui = config.find("gui")
        gui.set("tls", "false")
        _set(gui, "address", "127.0.0.1:%d" % gui_port)
        _set(gui, "apikey", self.apikey)

        options = config.find("options")
        for tag, value in [("listenAddress", "tcp://127.0.0.1:%d" % listen_port),
                           ("globalAnnounceEnabled", "false"), ("localAnnounceEnabled", "false"),
                           ("relaysEnabled", "false"), ("natEnabled", "false"), ("startBrowser", "false"),
                           ("crashReportingEnabled", "false"), ("urAccepted", "-1"),
                           ("autoUpgradeIntervalH", "0"), ("restartOnWakeup", "false"),
                           # Connects again at once after a resume, not a minute later.
                           ("reconnectionIntervalS", "1"),
                           ("stunKeepaliveStartS", "0")]:
            _set(options, tag, value)
        tree.write(self.config_path, encoding="unicode")

        with open(os.path.join(folder, ".stignore"), "w") as f:
            f.write("\n".join(IGNORED) + "\n")

    # the process

    def start(self, log_path):
        # Appended to: an engine stopped and started again keeps one log.
        self._log = open(log_path, "ab")
        # A group of its own: the engine runs as a monitor process and the
        # engine proper, and stop() ends both.
        self._process = subprocess.Popen(
            ["syncthing", "serve", "--home=" + self.home, "--no-browser", "--no-restart", "--no-upgrade"],
            env=self.env, stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT,
            start_new_session=True)

    def running(self):
        return self._process is not None and self._process.poll() is None

    def wait_ready(self):
        """Waits until the REST API answers."""
        def answers():
            if not self.running():
                raise HarnessError("syncthing %s ended with %r before it answered; see its log"
                                   % (self.name, self._process and self._process.returncode))
            try:
                return self.get("/rest/system/ping").get("ping") == "pong"
            except (urllib.error.URLError, ConnectionError):
                return False
        wait_for(answers, what="syncthing %s to answer" % self.name)

    def stop(self):
        if self._process is not None:
            group = self._process.pid
            try:
                os.killpg(group, signal.SIGTERM)
                try:
                    self._process.wait(20)
                except subprocess.TimeoutExpired:
                    os.killpg(group, signal.SIGKILL)
                    self._process.wait()
            except ProcessLookupError:  # the whole group has ended already
                pass
            self._process = None
        if self._log is not None:
            self._log.close()
            self._log = None

    # REST

    def _request(self, method, path, params=None):
        url = "http://127.0.0.1:%d%s" % (self.gui_port, path)
        if params:
            url += "?" + urllib.parse.urlencode(params)
        request = urllib.request.Request(url, method=method, headers={"X-API-Key": self.apikey},
                                         data=b"" if method == "POST" else None)
        # No proxy, whatever the environment says.
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with opener.open(request, timeout=DEADLINE) as response:
            body = response.read()
        return json.loads(body) if body.strip() else None

    def get(self, path, **params):
        return self._request("GET", path, params)

    def post(self, path, **params):
        return self._request("POST", path, params)

    def status(self):
        """/rest/db/status of the shared folder."""
        return self.get("/rest/db/status", folder=FOLDER_ID)

    def completion(self, peer):
        """How complete the peer is in the shared folder, as this engine sees it."""
        return self.get("/rest/db/completion", folder=FOLDER_ID, device=peer.device_id)

    def connected(self, peer):
        return bool(self.get("/rest/system/connections")["connections"]
                    .get(peer.device_id, {}).get("connected"))

    def file(self, name):
        """/rest/db/file of a file in the shared folder: its "local" and
        "global" records (None where the engine has none)."""
        try:
            return self.get("/rest/db/file", folder=FOLDER_ID, file=name)
        except urllib.error.HTTPError as error:
            if error.code == 404:
                return {"local": None, "global": None}
            raise

    def pause(self, peer=None):
        """Pauses the connection to one peer engine, or to every device."""
        self.post("/rest/system/pause", **({"device": peer.device_id} if peer else {}))

    def resume(self, peer=None):
        self.post("/rest/system/resume", **({"device": peer.device_id} if peer else {}))

    def scan(self):
        """Has the engine look at its folder now, not at its next rescan;
        returns when the scan is done."""
        self.post("/rest/db/scan", folder=FOLDER_ID)


class EnginePair:
    """Two engines, `a` and `b`, sharing folder_a with folder_b."""

    def __init__(self, root, folder_a, folder_b, artifacts):
        self.root = root
        self.artifacts = artifacts
        self.folders = {"a": folder_a, "b": folder_b}
        self._closed = False
        _open_resources.append(self)
        try:
            os.makedirs(artifacts, exist_ok=True)
            self.a = Engine(os.path.join(root, "engine-a"), "pc-a")
            self.b = Engine(os.path.join(root, "engine-b"), "pc-b")
            gui_a, listen_a, gui_b, listen_b = _free_ports(4)
            self.a.listen_port, self.b.listen_port = listen_a, listen_b
            self.a.configure(folder_a, self.b, gui_a, listen_a, dials=False)
            self.b.configure(folder_b, self.a, gui_b, listen_b, dials=True)
        except BaseException:
            self.close()
            raise

    def engines(self):
        return [(self.a, self.b), (self.b, self.a)]

    def _log_path(self, engine):
        return os.path.join(self.artifacts, "syncthing-%s.log" % ("a" if engine is self.a else "b"))

    def start(self):
        """Starts both engines and waits until they are connected and in sync."""
        self.a.start(self._log_path(self.a))
        self.b.start(self._log_path(self.b))
        self.a.wait_ready()
        self.b.wait_ready()
        self.wait_connected()
        self.wait_in_sync("the engines' first sync")

    def _check_running(self):
        for engine in (self.a, self.b):
            if not engine.running():
                raise HarnessError("syncthing %s is no longer running; see its log" % engine.name)

    def wait_connected(self):
        def connected():
            self._check_running()
            return all(me.connected(peer) for me, peer in self.engines())
        wait_for(connected, what="the two engines to connect")

    def sync_state(self):
        """What the engines say of the shared folder, and whether both folders
        hold the same files, as one dict (for failure messages too)."""
        self._check_running()
        state = {}
        for me, peer in self.engines():
            status = me.status()
            state[me.name] = {"state": status.get("state"), "needTotalItems": status.get("needTotalItems"),
                              "completion": me.completion(peer).get("completion"),
                              "connected": me.connected(peer), "error": status.get("error")}
        files_a = synced_files(self.folders["a"])
        files_b = synced_files(self.folders["b"])
        state["differing files"] = sorted(name for name in set(files_a) | set(files_b)
                                          if files_a.get(name) != files_b.get(name))
        return state

    def synced_names(self):
        """The names of the files the engines keep the same, as in folder a."""
        return sorted(synced_files(self.folders["a"]))

    def _in_sync(self, state):
        return not state["differing files"] and all(
            state[engine.name]["state"] == "idle" and state[engine.name]["needTotalItems"] == 0
            and state[engine.name]["completion"] == 100 and state[engine.name]["connected"]
            for engine in (self.a, self.b))

    def wait_in_sync(self, what="the folders to be in sync", timeout=DEADLINE):
        """Waits until both folders hold the same files and both engines say
        they are idle, need nothing and see the other at 100 %. A change made
        just before is waited for too: until the engine has carried it, the
        folders differ. The state must hold on two looks in a row, so that a
        scan starting between the REST calls is not missed."""
        last = {}

        def settled():
            state = self.sync_state()
            last["state"] = state
            if not self._in_sync(state):
                last["seen"] = False
                return False
            if last.get("seen"):
                return state
            last["seen"] = True
            return False
        try:
            return wait_for(settled, timeout=timeout, interval=0.3, what=what)
        except AssertionError as error:
            raise AssertionError("%s\nengines and folders: %r" % (error, last.get("state"))) from None

    def wait_scanned(self, engine, names):
        """Waits until `engine` has the current bytes of these files of its
        folder in its database (its local record has their size and
        modification time), asking it to scan rather than waiting for
        its watcher."""
        folder = self.folders["a" if engine is self.a else "b"]

        def scanned():
            for name in names:
                path = os.path.join(folder, name)
                record = engine.file(name).get("local")
                if not os.path.exists(path):
                    if record and not record.get("deleted"):
                        engine.scan()
                        return False
                    continue
                info = os.stat(path)
                if (not record or record.get("deleted") or record.get("size") != info.st_size
                        or record_mtime_ns(record["modified"]) != info.st_mtime_ns):
                    engine.scan()
                    return False
            return True
        wait_for(scanned, what="syncthing %s to have scanned %s" % (engine.name, names))

    def pause(self):
        """Pauses both engines' connections and waits until they are apart."""
        self.a.pause()
        self.b.pause()

        def apart():
            self._check_running()
            return not any(me.connected(peer) for me, peer in self.engines())
        wait_for(apart, what="the engines to disconnect")

    def resume(self):
        """Resumes both engines and waits until they are connected again."""
        self.a.resume()
        self.b.resume()
        self.wait_connected()

    def take_offline(self, engine):
        """Stops one engine, as a PC taken off the network (or shut down with
        the engine) is: what its program writes meanwhile waits in its folder,
        unseen, until bring_online()."""
        engine.stop()

    def bring_online(self, engine):
        """Starts a stopped engine again and waits until the two are
        connected; it scans its folder as it starts, so what changed there
        meanwhile meets the other side's changes as the engine settles them."""
        engine.start(self._log_path(engine))
        engine.wait_ready()
        self.wait_connected()

    def close(self):
        if self._closed:
            return
        self._closed = True
        for engine in (getattr(self, "a", None), getattr(self, "b", None)):
            if engine is not None:
                engine.stop()
        if self in _open_resources:
            _open_resources.remove(self)
        if os.environ.get("TAVLO_E2E_KEEP") != "1":
            shutil.rmtree(self.root, ignore_errors=True)


def record_mtime_ns(text):
    """A record's "modified" (RFC 3339 with up to nine digits of seconds'
    fraction) as nanoseconds since the epoch."""
    match = re.fullmatch(r"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)(?:\.(\d{1,9}))?(Z|[+-]\d\d:\d\d)", text)
    if not match:
        raise HarnessError("unexpected time from syncthing: %r" % text)
    zone = "+00:00" if match.group(3) == "Z" else match.group(3)
    whole = datetime.datetime.fromisoformat(match.group(1) + zone)
    return int(whole.timestamp()) * 1_000_000_000 + int((match.group(2) or "0").ljust(9, "0"))
