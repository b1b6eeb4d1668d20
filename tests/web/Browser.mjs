// Drives a headless Chromium over its debugging protocol, with Node's own
// WebSocket and nothing from npm: open a page, read its console, evaluate, touch,
// capture frames, reload.
//
//   const browser = await Browser.launch({ width: 540, height: 960 });
//   await browser.open('http://127.0.0.1:8080/');
//   await browser.waitFor('Module.titansFrames > 10', 30000);
//   await browser.tap(270, 480);
//   await browser.screenshot('/tmp/frame.png');
//   await browser.close();
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Browser {
  static async launch({ width = 540, height = 960, chromium = process.env.CHROMIUM || 'chromium' } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'titans-chromium-'));
    const args = [
      '--headless=new', '--no-sandbox', '--no-first-run', '--no-default-browser-check',
      // WebGL2 without a GPU: ANGLE on SwiftShader.
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--autoplay-policy=no-user-gesture-required',
      `--window-size=${width},${height}`, `--user-data-dir=${profile}`,
      '--remote-debugging-port=0', 'about:blank',
    ];
    const child = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    const endpoint = await new Promise((resolve, reject) => {
      let text = '';
      const timer = setTimeout(() => reject(new Error('Chromium did not start:\n' + text)), 30000);
      child.stderr.on('data', (chunk) => {
        text += chunk;
        const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
        if (m) {
          clearTimeout(timer);
          resolve(m[1]);
        }
      });
      child.on('exit', (code) => reject(new Error(`Chromium exited (${code}):\n${text}`)));
    });
    const browser = new Browser(child, profile, width, height);
    await browser.connect(endpoint);
    return browser;
  }

  constructor(child, profile, width, height) {
    this.child = child;
    this.profile = profile;
    this.width = width;
    this.height = height;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.console = [];
  }

  async connect(endpoint) {
    this.socket = new WebSocket(endpoint);
    await new Promise((resolve, reject) => {
      this.socket.onopen = resolve;
      this.socket.onerror = () => reject(new Error('cannot reach Chromium at ' + endpoint));
    });
    this.socket.onmessage = (event) => this.receive(JSON.parse(event.data));
    const { targetInfos } = await this.send('Target.getTargets');
    const page = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await this.send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
    this.session = sessionId;
    await this.command('Runtime.enable');
    await this.command('Page.enable');
    this.on('Runtime.consoleAPICalled', (p) => {
      this.console.push(p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' '));
    });
    this.on('Runtime.exceptionThrown', (p) => {
      this.console.push('exception: ' + (p.exceptionDetails.exception?.description || p.exceptionDetails.text));
    });
    await this.command('Emulation.setDeviceMetricsOverride', {
      width: this.width, height: this.height, deviceScaleFactor: 1, mobile: true,
    });
    await this.command('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }

  receive(message) {
    if (message.id && this.pending.has(message.id)) {
      const { resolve, reject } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(message.error.message));
      else resolve(message.result);
      return;
    }
    for (const l of this.listeners) if (l.method === message.method) l.handler(message.params);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  command(method, params = {}) { return this.send(method, params, this.session); }
  on(method, handler) { this.listeners.push({ method, handler }); }

  async open(url) {
    await this.command('Page.navigate', { url });
  }

  async reload() {
    await this.command('Page.reload', { ignoreCache: false });
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.command('Runtime.evaluate', {
      expression, returnByValue: true, awaitPromise: true,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    return result.value;
  }

  // Waits until the page's `expression` is true; throws with the console when it never is.
  async waitFor(expression, timeoutMs) {
    const until = Date.now() + timeoutMs;
    while (Date.now() < until) {
      try {
        if (await this.evaluate(`!!(${expression})`)) return;
      } catch {
        // the page may be between documents
      }
      await sleep(100);
    }
    throw new Error(`waited ${timeoutMs} ms for ${expression}; the console said:\n${this.console.join('\n')}`);
  }

  // A finger's tap at a CSS pixel of the page, y down from the top as the page counts.
  async tap(x, y) {
    const point = [{ x, y, id: 1 }];
    await this.command('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    await sleep(60);
    await this.command('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async screenshot(file) {
    const { data } = await this.command('Page.captureScreenshot', { format: 'png' });
    writeFileSync(file, Buffer.from(data, 'base64'));
  }

  async close() {
    try {
      await this.send('Browser.close');
    } catch {
      // already gone
    }
    await Promise.race([new Promise((resolve) => this.child.on('exit', resolve)), sleep(5000)]);
    this.child.kill('SIGKILL');
    rmSync(this.profile, { recursive: true, force: true });
  }
}
