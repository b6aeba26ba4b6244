// The page's speaker on the audio thread: an AudioWorkletProcessor around the speaker's own
// WebAssembly module (speaker_worklet.cpp), which the page compiles and hands over. The game's
// tone changes come through the port with their moments; the samples never wait on the page.
// Messages in: {hz, at, now, offset} a change, {tune: [{hz, at}], now, offset} a whole tune's
// changes, held until their moments, {hush} silence at once, {capture} the samples
// sent back or not. Messages out: {start, now} a stream began, {stop, late, taken} it ended,
// {idle, taken} a change came that started none, {samples, time} captured samples; taken
// counts the changes taken so far, so that the page knows when none is on its way. The page's clock is Date.now() less offset, since a
// worklet has no performance.now().
class MisteroSpeaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    var o = options.processorOptions;
    var w = new WebAssembly.Instance(o.module, {}).exports;
    w._initialize();
    w.WorkletOpen();
    this.w = w;
    this.samples = new Float32Array(w.memory.buffer, w.WorkletSamples(), 128);
    this.offset = o.offset;
    this.streaming = false;
    this.taken = 0;
    this.captured = null;  // the samples not yet sent back, when capturing
    this.capturedAt = [];
    this.port.onmessage = (e) => this.take(e.data);
  }

  take(m) {
    if (m.capture !== undefined) this.captured = m.capture ? [] : null;
    if (m.hush) this.w.WorkletHush();
    const changes = m.tune || (m.hz === undefined ? [] : [m]);
    if (!changes.length) return;
    this.offset = m.offset;
    let started = false;
    for (const c of changes) {
      ++this.taken;
      if (this.w.WorkletPost(c.hz, c.at, m.now)) started = true;
    }
    if (started) {
      this.streaming = true;
      this.port.postMessage({start: true, now: m.now});
    } else if (!this.streaming) {
      this.port.postMessage({idle: true, taken: this.taken});
    }
  }

  process(inputs, outputs) {
    var out = outputs[0][0];
    if (!this.streaming || !out) return true;
    var now = Date.now() - this.offset;
    var more = this.w.WorkletRender(sampleRate, now);
    out.set(this.samples.subarray(0, out.length));
    if (this.captured) {
      this.captured.push(out.slice());
      // Sent back four quanta at a time, or the last ones of the stream.
      if (this.captured.length == 4 || !more) {
        var all = new Float32Array(this.captured.length * out.length);
        this.captured.forEach((c, i) => all.set(c, i * c.length));
        this.port.postMessage({samples: all, time: now}, [all.buffer]);
        this.captured = [];
      }
    }
    if (!more) {
      this.streaming = false;
      this.port.postMessage({stop: true, late: this.w.WorkletLateChanges(), taken: this.taken});
    }
    return true;
  }
}

registerProcessor('mistero-speaker', MisteroSpeaker);
